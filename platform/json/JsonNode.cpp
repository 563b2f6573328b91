#include "platform/json/JsonNode.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

namespace {
using Json = nlohmann::ordered_json;

const Json* Get(const std::shared_ptr<const void>& value) {
    return static_cast<const Json*>(value.get());
}

// Printing replaces invalid UTF-8 instead of throwing; the parser has already
// rejected it, so this only guards values that never came from text.
std::string Print(const Json& json) {
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Printing recurses once per nesting level, so a hostile answer of a million "["
// would overflow the stack; no answer of ours comes near this depth.
constexpr int kMaxDepth = 512;

bool NestsDeeperThan(std::string_view text, int limit) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) {
                return true;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}
} // namespace

JsonNode JsonNode::Parse(std::string_view text) {
    if (NestsDeeperThan(text, kMaxDepth)) {
        return JsonNode();
    }
    auto document = std::make_shared<Json>(Json::parse(text, nullptr, false));
    if (document->is_discarded()) {
        return JsonNode();
    }
    return JsonNode(std::shared_ptr<const void>(document, document.get()));
}

bool JsonNode::IsNull() const {
    return !value_ || Get(value_)->is_null();
}
bool JsonNode::IsObject() const {
    return value_ && Get(value_)->is_object();
}
bool JsonNode::IsArray() const {
    return value_ && Get(value_)->is_array();
}
bool JsonNode::IsString() const {
    return value_ && Get(value_)->is_string();
}
bool JsonNode::IsNumber() const {
    return value_ && Get(value_)->is_number();
}
bool JsonNode::IsBool() const {
    return value_ && Get(value_)->is_boolean();
}

bool JsonNode::Has(std::string_view key) const {
    return IsObject() && Get(value_)->contains(key);
}

JsonNode JsonNode::operator[](std::string_view key) const {
    if (!IsObject()) {
        return JsonNode();
    }
    const Json& object = *Get(value_);
    auto found = object.find(key);
    if (found == object.end()) {
        return JsonNode();
    }
    return JsonNode(std::shared_ptr<const void>(value_, &*found));
}

JsonNode JsonNode::operator[](std::size_t index) const {
    if (!IsArray() || index >= Get(value_)->size()) {
        return JsonNode();
    }
    return JsonNode(std::shared_ptr<const void>(value_, &(*Get(value_))[index]));
}

std::size_t JsonNode::Size() const {
    return IsObject() || IsArray() ? Get(value_)->size() : 0;
}

std::vector<std::string> JsonNode::Keys() const {
    std::vector<std::string> keys;
    if (IsObject()) {
        for (const auto& member : Get(value_)->items()) {
            keys.push_back(member.key());
        }
    }
    return keys;
}

std::string JsonNode::ToJsonText() const {
    return value_ ? Print(*Get(value_)) : std::string();
}

std::string JsonNode::AsString() const {
    if (IsString()) {
        return Get(value_)->get_ref<const std::string&>();
    }
    return ToJsonText();
}

bool JsonNode::AsBool(bool fallback) const {
    return IsBool() ? Get(value_)->get<bool>() : fallback;
}

int JsonNode::AsInt(int fallback) const {
    if (!IsNumber()) {
        return fallback;
    }
    const Json& json = *Get(value_);
    if (json.is_number_unsigned()) {
        auto value = json.get<std::uint64_t>();
        return value <= static_cast<std::uint64_t>(std::numeric_limits<int>::max()) ? static_cast<int>(value)
                                                                                    : fallback;
    }
    if (json.is_number_integer()) {
        auto value = json.get<std::int64_t>();
        return value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max()
                   ? static_cast<int>(value)
                   : fallback;
    }
    double value = std::trunc(json.get<double>());
    return value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max()
               ? static_cast<int>(value)
               : fallback;
}

double JsonNode::AsDouble(double fallback) const {
    return IsNumber() ? Get(value_)->get<double>() : fallback;
}

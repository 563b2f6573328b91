/*
 * Parses JSON text with simdjson and exposes its values as small nodes, each pairing a shared
 * pointer to the document with a byte copy of the parser's element. Parse creates the root;
 * lookups and Elements make children that share the same document. Access turns those bytes back
 * into an element, and its type check treats a node without a document as no kind at all. Readers
 * therefore test the kind or document_ before using the value, then fetch it with Read or give the
 * fallback.
 */
#include "platform/json/JsonNode.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#include <simdjson.h>

namespace dom = simdjson::dom;
using dom::element_type;

// Copies the parser's value handle in and out of a node's plain bytes.
struct JsonNode::Access {
    // The memcpy calls below are valid only while the element is trivially copyable and fills the
    // handle exactly; a library change that breaks this stops the build.
    static_assert(sizeof(dom::element) == sizeof(Handle) && std::is_trivially_copyable_v<dom::element>);

    // The element points into the document, so it may be used only while document_ is set and
    // held.
    static dom::element Value(const JsonNode& node) {
        dom::element value;
        std::memcpy(static_cast<void*>(&value), node.value_.bytes, sizeof value);
        return value;
    }
    static JsonNode Node(std::shared_ptr<const void> document, const dom::element& value) {
        Handle handle;
        std::memcpy(handle.bytes, static_cast<const void*>(&value), sizeof value);
        return JsonNode(std::move(document), handle);
    }
    static JsonNode Child(const JsonNode& parent, const dom::element& value) {
        return Node(parent.document_, value);
    }
    static bool Is(const JsonNode& node, element_type type) {
        return node.document_ && Value(node).type() == type;
    }
};

namespace {

// Reading and printing stay shallow for every document we accept; a hostile answer
// of a million "[" is refused by the parser instead.
constexpr std::size_t kMaxDepth = 512;

// One parser a thread keeps its working buffers between texts; each document gets
// storage of its own, so nodes of different texts never share it.
dom::parser& Parser() {
    thread_local dom::parser parser;
    // Being a thread_local initializer, this allocation runs once per thread, on the first call,
    // and fixes the depth limit for each later parse.
    thread_local const simdjson::error_code sized =
        parser.allocate(dom::MINIMAL_DOCUMENT_CAPACITY, kMaxDepth);
    (void)sized; // a failed allocation shows as a failed parse
    return parser;
}

// The value as T; callers have checked its type.
template <class T> T Read(const dom::element& value) {
    T out{};
    return value.get(out) == simdjson::SUCCESS ? out : T{};
}

// Both int limits are exact as doubles, so 2147483648 is rejected without rounding trouble, and
// NaN fails the comparison.
bool FitsInt(double value) {
    return value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max();
}

} // namespace

JsonNode JsonNode::Parse(std::string_view text) {
    // Some servers start their answers with a byte-order mark; the parser would refuse it.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (text.starts_with(kByteOrderMark))
        text.remove_prefix(kByteOrderMark.size());
    // Lives on the heap because each element keeps a pointer to it; the address must not change
    // while nodes exist.
    auto document = std::make_shared<dom::document>();
    dom::element root;
    if (Parser().parse_into_document(*document, text.data(), text.size()).get(root) != simdjson::SUCCESS) {
        return JsonNode();
    }
    // Shares ownership with the typed pointer, so the last node to go still destroys a
    // dom::document although it holds a const void pointer.
    return Access::Node(std::shared_ptr<const void>(document, document.get()), root);
}

bool JsonNode::IsNull() const {
    // True for both an absent node and a JSON null; Exists() tells them apart.
    return !document_ || Access::Value(*this).is_null();
}
bool JsonNode::IsObject() const {
    return Access::Is(*this, element_type::OBJECT);
}
bool JsonNode::IsArray() const {
    return Access::Is(*this, element_type::ARRAY);
}
bool JsonNode::IsString() const {
    return Access::Is(*this, element_type::STRING);
}
bool JsonNode::IsNumber() const {
    // The parser stores 5 as INT64, 9223372036854775808 as UINT64 because it exceeds the signed
    // range, and 1.5 as DOUBLE.
    return Access::Is(*this, element_type::INT64) || Access::Is(*this, element_type::UINT64) ||
           Access::Is(*this, element_type::DOUBLE);
}
bool JsonNode::IsBool() const {
    return Access::Is(*this, element_type::BOOL);
}

bool JsonNode::Has(std::string_view key) const {
    // A member whose value is null still counts as present.
    return (*this)[key].Exists();
}

JsonNode JsonNode::operator[](std::string_view key) const {
    dom::element member;
    // The kind check comes first, so an absent node is never read. If a key appears twice, the
    // first one is found.
    if (!IsObject() || Read<dom::object>(Access::Value(*this)).at_key(key).get(member) != simdjson::SUCCESS) {
        return JsonNode();
    }
    return Access::Child(*this, member);
}

JsonNode JsonNode::operator[](std::size_t index) const {
    dom::element element;
    if (!IsArray() || Read<dom::array>(Access::Value(*this)).at(index).get(element) != simdjson::SUCCESS) {
        return JsonNode();
    }
    return Access::Child(*this, element);
}

std::size_t JsonNode::Size() const {
    // For an absent node this copies only zero bytes, which the kind checks below keep from being
    // used.
    const dom::element value = Access::Value(*this);
    if (IsObject())
        return Read<dom::object>(value).size();
    if (IsArray())
        return Read<dom::array>(value).size();
    return 0;
}

std::vector<JsonNode> JsonNode::Elements() const {
    std::vector<JsonNode> elements;
    if (IsArray()) {
        const dom::array array = Read<dom::array>(Access::Value(*this));
        elements.reserve(array.size());
        for (dom::element element : array) {
            elements.push_back(Access::Child(*this, element));
        }
    }
    return elements;
}

std::vector<std::string> JsonNode::Keys() const {
    std::vector<std::string> keys;
    if (IsObject()) {
        for (dom::key_value_pair member : Read<dom::object>(Access::Value(*this))) {
            // Copies the name, since the parser's key is a view into the document and the result
            // may outlive it.
            keys.emplace_back(member.key);
        }
    }
    return keys;
}

std::string JsonNode::ToJsonText() const {
    return document_ ? simdjson::minify(Access::Value(*this)) : std::string();
}

std::string JsonNode::AsString() const {
    if (IsString()) {
        return std::string(Read<std::string_view>(Access::Value(*this)));
    }
    return ToJsonText();
}

bool JsonNode::AsBool(bool fallback) const {
    // Nothing is converted: 1 and "true" both give the fallback.
    return IsBool() ? Read<bool>(Access::Value(*this)) : fallback;
}

int JsonNode::AsInt(int fallback) const {
    if (!document_)
        return fallback;
    const dom::element value = Access::Value(*this);
    switch (value.type()) {
    case element_type::INT64: {
        const std::int64_t n = Read<std::int64_t>(value);
        return FitsInt(static_cast<double>(n)) ? static_cast<int>(n) : fallback;
    }
    case element_type::UINT64: {
        const std::uint64_t n = Read<std::uint64_t>(value);
        // Compared as unsigned, so a huge value cannot turn negative and slip through.
        return n <= static_cast<std::uint64_t>(std::numeric_limits<int>::max()) ? static_cast<int>(n)
                                                                                : fallback;
    }
    case element_type::DOUBLE: {
        // Cuts the fraction before the range check, so 2147483647.9 still fits and -2.7 gives -2.
        const double n = std::trunc(Read<double>(value));
        return FitsInt(n) ? static_cast<int>(n) : fallback;
    }
    // Strings are not parsed, so "12" in quotes gives the fallback, as do booleans and null.
    default:
        return fallback;
    }
}

double JsonNode::AsDouble(double fallback) const {
    if (!document_)
        return fallback;
    const dom::element value = Access::Value(*this);
    switch (value.type()) {
    case element_type::INT64:
        // Integers beyond 2^53 may be rounded to the nearest double.
        return static_cast<double>(Read<std::int64_t>(value));
    case element_type::UINT64:
        return static_cast<double>(Read<std::uint64_t>(value));
    case element_type::DOUBLE:
        return Read<double>(value);
    default:
        return fallback;
    }
}

/*
 * Builds JSON text on top of nlohmann's ordered_json, which is kept inside Impl so that users of
 * the class need not include that library. Object or Array fixes the kind of value at the start,
 * then chained Set or Push calls go through SetMember or PushElement, and Dump turns the tree into
 * text. Copies are deep, so two writers share no state.
 */
#include "platform/json/JsonWriter.h"

#include <cassert>

#include <nlohmann/json.hpp>

struct JsonWriter::Impl {
    nlohmann::ordered_json json;
};

JsonWriter::JsonWriter(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Copying reads the other writer's Impl, so the source must not be one that was moved from.
JsonWriter::JsonWriter(const JsonWriter& other) : impl_(std::make_unique<Impl>(*other.impl_)) {}
JsonWriter& JsonWriter::operator=(const JsonWriter& other) {
    // The new Impl is complete before the old one is freed, so assigning a writer to itself works.
    impl_ = std::make_unique<Impl>(*other.impl_);
    return *this;
}
JsonWriter::JsonWriter(JsonWriter&&) noexcept = default;
JsonWriter& JsonWriter::operator=(JsonWriter&&) noexcept = default;
JsonWriter::~JsonWriter() = default;

JsonWriter JsonWriter::Object() {
    return JsonWriter(std::make_unique<Impl>(Impl{nlohmann::ordered_json::object()}));
}
JsonWriter JsonWriter::Array() {
    return JsonWriter(std::make_unique<Impl>(Impl{nlohmann::ordered_json::array()}));
}

namespace {
template <typename T> void SetMember(nlohmann::ordered_json& json, std::string_view key, T&& value) {
    assert(json.is_object() && "JsonWriter::Set on an array");
    json[std::string(key)] = std::forward<T>(value);
}
template <typename T> void PushElement(nlohmann::ordered_json& json, T&& value) {
    assert(json.is_array() && "JsonWriter::Push on an object");
    json.push_back(std::forward<T>(value));
}
} // namespace

JsonWriter& JsonWriter::Set(std::string_view key, std::string_view value) {
    SetMember(impl_->json, key, std::string(value));
    return *this;
}
// A string literal would otherwise pick the bool overload, because pointer to bool is a built-in
// conversion and string_view is not.
JsonWriter& JsonWriter::Set(std::string_view key, const char* value) {
    return Set(key, std::string_view(value));
}
JsonWriter& JsonWriter::Set(std::string_view key, int value) {
    SetMember(impl_->json, key, value);
    return *this;
}
JsonWriter& JsonWriter::Set(std::string_view key, double value) {
    SetMember(impl_->json, key, value);
    return *this;
}
JsonWriter& JsonWriter::Set(std::string_view key, bool value) {
    SetMember(impl_->json, key, value);
    return *this;
}
JsonWriter& JsonWriter::Set(std::string_view key, const JsonWriter& value) {
    SetMember(impl_->json, key, value.impl_->json);
    return *this;
}

JsonWriter& JsonWriter::Push(std::string_view value) {
    PushElement(impl_->json, std::string(value));
    return *this;
}
JsonWriter& JsonWriter::Push(const char* value) {
    return Push(std::string_view(value));
}
JsonWriter& JsonWriter::Push(int value) {
    PushElement(impl_->json, value);
    return *this;
}
JsonWriter& JsonWriter::Push(double value) {
    PushElement(impl_->json, value);
    return *this;
}
JsonWriter& JsonWriter::Push(bool value) {
    PushElement(impl_->json, value);
    return *this;
}
JsonWriter& JsonWriter::Push(const JsonWriter& value) {
    // An array is added as one nested element and not merged: pushing [1] onto [2] gives [2,[1]].
    PushElement(impl_->json, value.impl_->json);
    return *this;
}

std::string JsonWriter::Dump() const {
    // The false argument leaves non-ASCII characters as they are instead of turning them into
    // escapes.
    return impl_->json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

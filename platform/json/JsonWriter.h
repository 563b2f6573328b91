#pragma once

#include <memory>
#include <string>
#include <string_view>

// Builds a JSON object or array; members and elements are printed in the order they
// were added (setting an existing member again replaces its value in place).
//
//   JsonWriter body = JsonWriter::Object();
//   body.Set("content_id", id).Set("answers", JsonWriter::Array().Push(1).Push(2));
//   std::string text = body.Dump();
class JsonWriter {
  public:
    static JsonWriter Object();
    static JsonWriter Array();

    JsonWriter(const JsonWriter& other);
    JsonWriter& operator=(const JsonWriter& other);
    JsonWriter(JsonWriter&&) noexcept;
    JsonWriter& operator=(JsonWriter&&) noexcept;
    ~JsonWriter();

    // Object members. Calling Set on an array is a programming error (asserts).
    JsonWriter& Set(std::string_view key, std::string_view value);
    JsonWriter& Set(std::string_view key, const char* value);
    JsonWriter& Set(std::string_view key, int value);
    JsonWriter& Set(std::string_view key, double value);
    JsonWriter& Set(std::string_view key, bool value);
    JsonWriter& Set(std::string_view key, const JsonWriter& value);

    // Array elements. Calling Push on an object is a programming error (asserts).
    JsonWriter& Push(std::string_view value);
    JsonWriter& Push(const char* value);
    JsonWriter& Push(int value);
    JsonWriter& Push(double value);
    JsonWriter& Push(bool value);
    JsonWriter& Push(const JsonWriter& value);

    // Compact UTF-8 JSON text; invalid UTF-8 in a text is replaced, never thrown.
    std::string Dump() const;

  private:
    struct Impl;
    explicit JsonWriter(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

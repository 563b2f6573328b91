#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A JSON text written straight into one string, for the answer sent most often (the catalogue): building
// a document and then serialising it took a fifth of that answer's processor time. The text is byte for
// byte what nlohmann's dump writes for the same document, provided members come in the order its objects
// keep them (sorted by name): every other answer of the server is written that way, and clients may
// compare them.
class JsonWriter {
  public:
    // Room for the text's expected length, so that it is not copied as it grows.
    explicit JsonWriter(std::size_t expected = 256) { text.reserve(expected); }

    JsonWriter& BeginObject();
    JsonWriter& EndObject();
    JsonWriter& BeginArray();
    JsonWriter& EndArray();
    JsonWriter& Key(std::string_view name);
    JsonWriter& String(std::string_view text);
    JsonWriter& Int(std::int64_t value);
    JsonWriter& Real(double value);
    JsonWriter& Bool(bool value);
    JsonWriter& Null();
    // A value already written as JSON text by another writer.
    JsonWriter& Raw(std::string_view json);
    std::string Take();

  private:
    void BeforeValue();
    void Quoted(std::string_view text);

    std::string text;
    std::vector<bool> empty; // per open object or array: nothing in it yet
    bool afterKey = false;
};

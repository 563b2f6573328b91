#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Read-only view of one value inside a parsed JSON document. Copies are cheap and
// share the document, so a node stays valid after the node it came from is gone.
//
// Every read is total: asking an object for a missing member, an array for an index
// past its end, or any value for the wrong kind gives the absent node or the fallback,
// never an exception. The absent node reads as null (IsNull() is true) and prints as
// the empty text; a JSON `null` prints as "null".
//
// Object members keep their document order (Keys(), printing), because some answers
// carry numbered members that are read in that order.
class JsonNode {
  public:
    JsonNode() = default; // the absent node

    // A text that is not exactly one JSON value, or that nests arrays and objects
    // deeper than 512 levels, parses as the absent node.
    static JsonNode Parse(std::string_view text);

    // False only for the absent node: a missing member, an index past the end, a
    // text that did not parse.
    bool Exists() const { return document_ != nullptr; }
    bool IsNull() const;
    bool IsObject() const;
    bool IsArray() const;
    bool IsString() const;
    bool IsNumber() const;
    bool IsBool() const;
    bool Has(std::string_view key) const;

    JsonNode operator[](std::string_view key) const;
    JsonNode operator[](std::size_t index) const;
    // Members of an object or elements of an array; 0 for anything else.
    std::size_t Size() const;
    // The elements of an array in order; empty for anything else. Reaching an element
    // by index walks the array from its start, so loops over long arrays use this.
    std::vector<JsonNode> Elements() const;
    // Member names of an object in document order; empty for anything else.
    std::vector<std::string> Keys() const;

    // The value as compact JSON text, escapes decoded: a string keeps its quotes but
    // "\u0939" becomes the UTF-8 character and "\/" a plain slash.
    std::string ToJsonText() const;
    // A string's characters; any other value's JSON text (a number, a literal, an
    // array or an object as printed by ToJsonText()).
    std::string AsString() const;
    bool AsBool(bool fallback = false) const;
    // A number that fits a 32-bit integer (a fraction is cut off); otherwise the fallback.
    int AsInt(int fallback = 0) const;
    double AsDouble(double fallback = 0) const;

  private:
    // The parser's handle on one value: a pointer into the document and an index,
    // kept as plain bytes so the library type stays out of this header.
    struct Handle {
        alignas(void*) unsigned char bytes[2 * sizeof(void*)];
    };
    struct Access;
    friend struct Access;

    JsonNode(std::shared_ptr<const void> document, const Handle& value)
        : document_(std::move(document)), value_(value) {}
    // Owns the whole document, so a node outlives the node it came from.
    std::shared_ptr<const void> document_;
    Handle value_{};
};

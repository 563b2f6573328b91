/*
 * Appends JSON tokens to one string as the calls arrive, with no document tree in between. Every
 * key and value first passes through BeforeValue, which works out from the stack of open
 * containers and the flag left by Key whether a comma is due. The caller keeps the structure
 * right: each Begin is paired with its End, each Key inside an object is followed by one value,
 * and Take comes last because it moves the text out.
 */
#include "server/JsonWriter.h"

#include <nlohmann/json.hpp>

#include <charconv>

namespace {
// Strict UTF-8 (no overlong forms, surrogates or code points past U+10FFFF), as nlohmann's decoder reads it.
bool IsUtf8(std::string_view text) {
    // Read as unsigned bytes, because plain char may be signed and bytes from 0x80 up would then
    // compare as negative.
    const auto* at = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = at + text.size();
    while (at < end) {
        const unsigned char lead = *at;
        if (lead < 0x80) {
            ++at;
            continue;
        }
        // low and high bound the second byte only. E0 starts at A0 and F0 at 90 to bar overlong
        // forms, ED stops at 9F to bar surrogates, and F4 stops at 8F to stay within U+10FFFF.
        int follow = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            follow = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            follow = 2;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            follow = 3;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        // end - at counts the lead byte too, so it must exceed follow. Testing this first keeps
        // at[1] inside the text.
        if (end - at <= follow || at[1] < low || at[1] > high)
            return false;
        for (int i = 2; i <= follow; ++i) {
            if (at[i] < 0x80 || at[i] > 0xBF)
                return false;
        }
        at += follow + 1;
    }
    return true;
}
} // namespace

JsonWriter& JsonWriter::BeginObject() {
    BeforeValue();
    text += '{';
    empty.push_back(true);
    return *this;
}

JsonWriter& JsonWriter::EndObject() {
    // Popping brings back the parent's flag, already false since this object opened, so the next
    // sibling gets its comma.
    text += '}';
    empty.pop_back();
    return *this;
}

JsonWriter& JsonWriter::BeginArray() {
    BeforeValue();
    text += '[';
    empty.push_back(true);
    return *this;
}

JsonWriter& JsonWriter::EndArray() {
    text += ']';
    empty.pop_back();
    return *this;
}

JsonWriter& JsonWriter::Key(std::string_view name) {
    // The key takes the comma and its value none: in {"a":1,"b":2} the comma is written before
    // "b", and afterKey makes BeforeValue return early for 2.
    BeforeValue();
    Quoted(name);
    text += ':';
    afterKey = true;
    return *this;
}

JsonWriter& JsonWriter::String(std::string_view value) {
    BeforeValue();
    Quoted(value);
    return *this;
}

JsonWriter& JsonWriter::Int(std::int64_t value) {
    BeforeValue();
    // The longest value, -9223372036854775808, has 20 characters, so to_chars cannot run out of
    // room.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    text.append(digits, end);
    return *this;
}

JsonWriter& JsonWriter::Real(double value) {
    BeforeValue();
    // nlohmann's own number format (shortest digits, ".0" on whole numbers, null for NaN).
    text += nlohmann::json(value).dump();
    return *this;
}

JsonWriter& JsonWriter::Bool(bool value) {
    BeforeValue();
    text += value ? "true" : "false";
    return *this;
}

JsonWriter& JsonWriter::Null() {
    BeforeValue();
    text += "null";
    return *this;
}

JsonWriter& JsonWriter::Raw(std::string_view json) {
    BeforeValue();
    text += json;
    return *this;
}

std::string JsonWriter::Take() {
    return std::move(text);
}

void JsonWriter::BeforeValue() {
    if (afterKey) {
        afterKey = false;
        return;
    }
    if (empty.empty())
        return;
    if (!empty.back())
        text += ',';
    empty.back() = false;
}

void JsonWriter::Quoted(std::string_view value) {
    // Stored texts come from outside: one that is not UTF-8 goes through nlohmann, which replaces what
    // is invalid exactly as the other answers do.
    if (!IsUtf8(value)) {
        text +=
            nlohmann::json(std::string(value)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        return;
    }
    static constexpr char kHex[] = "0123456789abcdef";
    text += '"';
    // Runs of characters that need no escape are copied whole.
    std::size_t run = 0;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const auto c = static_cast<unsigned char>(value[i]);
        if (c >= 0x20 && c != '"' && c != '\\')
            continue;
        // For a"b this copies a, the switch writes \", and the append after the loop copies b.
        text.append(value.data() + run, i - run);
        run = i + 1;
        switch (c) {
        case '"':
            text += "\\\"";
            break;
        case '\\':
            text += "\\\\";
            break;
        case '\b':
            text += "\\b";
            break;
        case '\f':
            text += "\\f";
            break;
        case '\n':
            text += "\\n";
            break;
        case '\r':
            text += "\\r";
            break;
        case '\t':
            text += "\\t";
            break;
        default:
            text += "\\u00";
            text += kHex[c >> 4];
            text += kHex[c & 0xF];
        }
    }
    text.append(value.data() + run, value.size() - run);
    text += '"';
}

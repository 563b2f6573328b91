#pragma once

#include <string>

// Character cleaning applied to texts taken from server answers before they are shown
// or parsed. The input is a value's text with its escapes decoded: JsonNode::AsString()
// (a string's characters, a number's or literal's JSON text).
class FormUtility {
  public:
    // Removes every "[", double quote, comma and "]": the "errors" member.
    static std::string WebMessageFormatCorrectionType_1(std::string text);
    // Removes every double quote and comma: messages and plain text members.
    static std::string WebMessageFormatCorrectionType_2(std::string text);
    // Removes every backslash and double quote: addresses and identifiers.
    static std::string URLCorrection(std::string text);
    // Removes every double quote: numeric members before they are parsed.
    static std::string Replace(std::string text);
};

#include "platform/json/FormUtility.h"

#include <array>
#include <string_view>

namespace {
// Long descriptions pass through here for every catalogue entry and rarely hold
// any of the characters: a quick search first, then a table lookup a character.
std::string RemoveAll(std::string text, std::string_view characters) {
    bool found = false;
    for (char c : characters)
        found = found || text.find(c) != std::string::npos;
    if (!found)
        return text;
    std::array<bool, 256> removed{};
    for (unsigned char c : characters)
        removed[c] = true;
    std::erase_if(text, [&](char c) { return removed[static_cast<unsigned char>(c)]; });
    return text;
}
} // namespace

std::string FormUtility::WebMessageFormatCorrectionType_1(std::string text) {
    return RemoveAll(std::move(text), "[\",]");
}
std::string FormUtility::WebMessageFormatCorrectionType_2(std::string text) {
    return RemoveAll(std::move(text), "\",");
}
std::string FormUtility::URLCorrection(std::string text) {
    return RemoveAll(std::move(text), "\\\"");
}
std::string FormUtility::Replace(std::string text) {
    return RemoveAll(std::move(text), "\"");
}

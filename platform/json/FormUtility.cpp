#include "platform/json/FormUtility.h"

#include <algorithm>
#include <string_view>

namespace {
std::string RemoveAll(std::string text, std::string_view characters) {
    text.erase(std::remove_if(text.begin(), text.end(),
                              [&](char c) { return characters.find(c) != std::string_view::npos; }),
               text.end());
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

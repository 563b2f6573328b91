#pragma once

#include <string_view>

class Text;

// Puts Hindi text on a label: the Devanagari font and the corrected text. A plain label
// shows its text as it is; a rich one keeps its markup, so a <font="..."> section still
// picks its own font.
class TextExtension {
  public:
    // The Devanagari face of the text renderer's font library.
    static constexpr std::string_view kDevanagariFont = "NotoSansDevanagari-Regular";

    static void SetHindiText(Text& text, std::string_view hindi);
    static void SetHindiTMPro(Text& text, std::string_view hindi);
};

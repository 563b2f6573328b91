#pragma once

#include <string>
#include <string_view>

// Prepares Hindi text for display. Labels are kept as Unicode Devanagari and drawn with
// a Devanagari font through a shaping text renderer, which forms conjuncts, reph and
// pre-base vowel signs itself; so, unlike a legacy glyph-encoded font, nothing has to be
// reordered or remapped here. The text is only made safe to show: bytes that are not
// UTF-8 become U+FFFD, so a bad label shows a marker instead of breaking the layout.
class HindiCorrector {
  public:
    static std::string GetCorrectedHindiText(std::string_view text);
};

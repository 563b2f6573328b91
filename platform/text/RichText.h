#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math/Color.h"

// A stretch of text with one style. Sizes are in pixels.
struct TextRun {
    std::string text;
    Color color;
    float size = 16;
    bool bold = false;
    std::string font; // empty: the default font for the run's script
};

// The base style of a text element, which tags then change.
struct TextStyle {
    Color color = Color::White();
    float size = 16;
    bool bold = false;
    std::string font;
};

// Splits marked-up text into styled runs. Known tags: <color=#RRGGBB[AA]> or
// <color=name>, <size=N>, <b>, <font=Name>, each closed by </tag>. A tag that is not
// understood stays as literal text, as a pupil would expect to see it.
std::vector<TextRun> ParseRichText(std::string_view text, const TextStyle& base, bool richText);

#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/math/Color.h"
#include "platform/text/FontLibrary.h"
#include "platform/text/RichText.h"

enum class TextHAlign { Left, Center, Right };
enum class TextVAlign { Top, Middle, Bottom };

// The box text is laid into, in pixels.
struct TextLayoutSettings {
    float width = 0;
    float height = 0;
    bool wrap = true;
    TextHAlign hAlign = TextHAlign::Left;
    TextVAlign vAlign = TextVAlign::Top;
    float lineSpacing = 1;
};

// A glyph ready to draw: x, y is its pen position on the baseline, measured from
// the box's top-left corner with y growing downwards.
struct PlacedGlyph {
    const Font* font = nullptr;
    uint32_t glyphId = 0;
    int pixelSize = 16;
    float x = 0;
    float y = 0;
    Color color;
};

struct TextLayoutResult {
    std::vector<PlacedGlyph> glyphs;
    int lineCount = 0;
    float contentWidth = 0;
    float contentHeight = 0;
};

// Shapes styled runs (each split into Latin and Devanagari stretches that get
// their own font, script and language) and breaks them into lines: at a space
// when one is on the line, otherwise between clusters, so a conjunct is never split.
class TextLayout {
  public:
    explicit TextLayout(FontLibrary& fonts) : fonts_(fonts) {}
    TextLayoutResult Layout(const std::vector<TextRun>& runs, const TextLayoutSettings& settings);

  private:
    FontLibrary& fonts_;
};

// True for code points of the Devanagari blocks.
bool IsDevanagari(uint32_t codepoint);

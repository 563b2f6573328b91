#pragma once

#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

#include "platform/text/Font.h"

// Where a glyph sits in the atlas, in pixels, with its bearing.
struct AtlasGlyph {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
};

// Rasterised glyphs packed on shelves into one 8-bit coverage image. The renderer
// uploads the image when Version() changes. When the atlas is full it starts
// over, so glyph positions from an earlier Version() must not be kept.
class GlyphAtlas {
  public:
    static constexpr int kSize = 1024;

    GlyphAtlas();
    const AtlasGlyph& Get(const Font& font, uint32_t glyphId, int pixelSize);
    const std::vector<uint8_t>& Pixels() const { return pixels_; }
    uint64_t Version() const { return version_; }

  private:
    bool Place(int width, int height, int& x, int& y);
    void Reset();

    std::vector<uint8_t> pixels_;
    std::map<std::tuple<const Font*, uint32_t, int>, AtlasGlyph> glyphs_;
    int shelfX_ = 0;
    int shelfY_ = 0;
    int shelfHeight_ = 0;
    uint64_t version_ = 1;
};

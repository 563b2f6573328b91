/*
 * Packs rasterised glyphs into one square image and remembers where each one went. Get answers
 * from the map or rasterises, asks Place for room and copies the pixels in. When Place finds no
 * room, Reset empties image, map and shelves together and the glyph is placed afresh.
 */
#include "platform/text/GlyphAtlas.h"

#include <algorithm>

namespace {
// A blank pixel between glyphs keeps linear sampling from bleeding.
constexpr int kPadding = 1;
} // namespace

GlyphAtlas::GlyphAtlas() : pixels_(static_cast<size_t>(kSize) * kSize, 0) {}

void GlyphAtlas::Reset() {
    std::fill(pixels_.begin(), pixels_.end(), 0);
    glyphs_.clear();
    shelfX_ = shelfY_ = shelfHeight_ = 0;
}

// Fills the current shelf from left to right and opens a new one below when the width runs out.
// From empty, a 10 by 12 glyph lands at (1, 1) and moves shelfX_ to 11, so the next one starts at
// x 12 with column 11 blank.
bool GlyphAtlas::Place(int width, int height, int& x, int& y) {
    if (width + kPadding > kSize || height + kPadding > kSize)
        return false;
    if (shelfX_ + width + kPadding > kSize) {
        shelfY_ += shelfHeight_ + kPadding;
        shelfX_ = 0;
        shelfHeight_ = 0;
    }
    if (shelfY_ + height + kPadding > kSize)
        return false;
    x = shelfX_ + kPadding;
    y = shelfY_ + kPadding;
    shelfX_ += width + kPadding;
    shelfHeight_ = std::max(shelfHeight_, height);
    return true;
}

// The returned reference points into glyphs_, so it ends with the next Reset, which a later call
// may trigger.
const AtlasGlyph& GlyphAtlas::Get(const Font& font, uint32_t glyphId, int pixelSize) {
    auto key = std::make_tuple(&font, glyphId, pixelSize);
    if (auto it = glyphs_.find(key); it != glyphs_.end())
        return it->second;
    GlyphBitmap bitmap = font.Rasterize(glyphId, pixelSize);
    AtlasGlyph glyph{0, 0, bitmap.width, bitmap.height, bitmap.left, bitmap.top};
    if (bitmap.width > 0 && bitmap.height > 0) {
        if (!Place(bitmap.width, bitmap.height, glyph.x, glyph.y)) {
            Reset();
            // A glyph too big even for an empty atlas is stored with zero size. No pixels are
            // copied, yet version_ still rises because Reset has cleared the image.
            if (!Place(bitmap.width, bitmap.height, glyph.x, glyph.y))
                glyph.width = glyph.height = 0;
        }
        for (int row = 0; row < glyph.height; ++row) {
            std::copy_n(bitmap.pixels.begin() + row * bitmap.width, glyph.width,
                        pixels_.begin() + (glyph.y + row) * kSize + glyph.x);
        }
        ++version_;
    }
    return glyphs_.emplace(key, glyph).first->second;
}

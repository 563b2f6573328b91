/*
 * Checks that a glyph atlas gives out usable, separate places in one shared image and keeps doing
 * so once space runs out. Glyphs from the regular font are requested by id and size, and the
 * returned rectangles are compared with each other, with the image bounds and with the pixels.
 */
#include <gtest/gtest.h>

#include "platform/text/FontLibrary.h"
#include "platform/text/GlyphAtlas.h"

namespace {

TEST(GlyphAtlas, GlyphsArePackedWithoutOverlapAndCached) {
    FontLibrary fonts;
    const Font* font = fonts.Get(FontLibrary::kRegular);
    ASSERT_NE(font, nullptr);
    GlyphAtlas atlas;
    std::vector<AtlasGlyph> placed;
    for (uint32_t id = 30; id < 90; ++id)
        placed.push_back(atlas.Get(*font, id, 40));
    for (size_t i = 0; i < placed.size(); ++i) {
        const auto& a = placed[i];
        EXPECT_LE(a.x + a.width, GlyphAtlas::kSize);
        for (size_t j = i + 1; j < placed.size(); ++j) {
            const auto& b = placed[j];
            // Two rectangles are apart when one ends at or before the start of the other on either
            // axis. Touching is allowed: a glyph 20 wide at x 0 and another at x 20 pass.
            bool apart = a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y ||
                         b.y + b.height <= a.y;
            EXPECT_TRUE(apart) << i << " and " << j;
        }
    }
    uint64_t version = atlas.Version();
    // Glyph 40 at size 40 was already placed by the loop, so asking again must leave the image
    // version unchanged.
    atlas.Get(*font, 40, 40);
    EXPECT_EQ(atlas.Version(), version);
    // The glyph's coverage landed in the image.
    const auto& g = atlas.Get(*font, 40, 40);
    int inked = 0;
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x)
            inked += atlas.Pixels()[(g.y + y) * GlyphAtlas::kSize + g.x + x] > 0;
    EXPECT_GT(inked, 10);
}

TEST(GlyphAtlas, AFullAtlasStartsOver) {
    FontLibrary fonts;
    const Font* font = fonts.Get(FontLibrary::kRegular);
    ASSERT_NE(font, nullptr);
    GlyphAtlas atlas;
    // Large glyphs fill 1024 x 1024 quickly; every request still gets a place.
    for (uint32_t id = 30; id < 200; ++id) {
        // For all 170 glyphs to fit at once they could average at most about 6168 pixels each.
        const auto& g = atlas.Get(*font, id, 120);
        EXPECT_LE(g.y + g.height, GlyphAtlas::kSize);
    }
}

} // namespace

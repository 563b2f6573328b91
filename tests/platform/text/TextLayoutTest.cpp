/*
 * Checks line breaking, alignment, font choice and glyph positions of the text layout. Most tests
 * turn a string into a single run and lay it out in a box of given size, then look at the line
 * count, the content size and the glyph list. Expected positions are mostly relative to another
 * layout, so they do not depend on exact font metrics, but a few glyph ids are tied to the
 * Devanagari font in use.
 */
#include <gtest/gtest.h>

#include "platform/text/TextLayout.h"

namespace {

class TextLayoutTest : public ::testing::Test {
  protected:
    TextLayoutResult Lay(std::string text, TextLayoutSettings settings, float size = 16) {
        TextRun run;
        run.text = std::move(text);
        run.size = size;
        return layout.Layout({run}, settings);
    }
    // Declared before the layout, which is constructed from it, so the fonts exist first and are
    // destroyed last.
    FontLibrary fonts;
    TextLayout layout{fonts};
};

TEST_F(TextLayoutTest, WrapsAtSpacesAndKeepsLinesInsideTheBox) {
    TextLayoutSettings s{120, 200, true, TextHAlign::Left, TextVAlign::Top, 1};
    auto r = Lay("the quick brown fox jumps over the lazy dog", s);
    EXPECT_GT(r.lineCount, 2);
    EXPECT_LE(r.contentWidth, 120.0f);
    for (const auto& g : r.glyphs)
        EXPECT_LT(g.x, 120.0f);
    // The first glyph of every line starts at the left edge.
    int starts = 0;
    for (const auto& g : r.glyphs)
        starts += g.x < 2.0f ? 1 : 0;
    EXPECT_EQ(starts, r.lineCount);
}

TEST_F(TextLayoutTest, WithoutWrappingTextStaysOnOneLine) {
    TextLayoutSettings s{50, 200, false, TextHAlign::Left, TextVAlign::Top, 1};
    auto r = Lay("the quick brown fox", s);
    EXPECT_EQ(r.lineCount, 1);
    // The content width reports the real extent of the text, even where it passes the 50-wide box.
    EXPECT_GT(r.contentWidth, 50.0f);
}

TEST_F(TextLayoutTest, NewlinesBreakLinesAndEmptyLinesKeepTheirHeight) {
    TextLayoutSettings s{500, 200, true, TextHAlign::Left, TextVAlign::Top, 1};
    auto one = Lay("a", s);
    auto three = Lay("a\n\nb", s);
    EXPECT_EQ(three.lineCount, 3);
    // The empty middle line has no glyphs, so its height shows up just in the total.
    EXPECT_NEAR(three.contentHeight, 3 * one.contentHeight, 0.5f);
}

TEST_F(TextLayoutTest, AWordLongerThanTheBoxBreaksBetweenClustersNeverInsideAConjunct) {
    TextLayoutSettings s{40, 400, true, TextHAlign::Left, TextVAlign::Top, 1};
    // Five K.SSA conjuncts with no space: each line holds whole syllables only.
    auto r = Lay("क्षक्षक्षक्षक्ष", s, 24);
    EXPECT_GT(r.lineCount, 1);
    // A conjunct shapes to one glyph, so five are expected. A break inside one would shape its
    // parts separately and change both the count and the ids.
    EXPECT_EQ(r.glyphs.size(), 5u);
    for (const auto& g : r.glyphs)
        EXPECT_EQ(g.glyphId, 179u);
}

TEST_F(TextLayoutTest, AlignmentPlacesLinesInTheBox) {
    TextLayoutSettings s{400, 100, false, TextHAlign::Left, TextVAlign::Top, 1};
    auto left = Lay("Hi", s);
    s.hAlign = TextHAlign::Center;
    s.vAlign = TextVAlign::Middle;
    auto centre = Lay("Hi", s);
    s.hAlign = TextHAlign::Right;
    s.vAlign = TextVAlign::Bottom;
    auto right = Lay("Hi", s);
    ASSERT_FALSE(left.glyphs.empty());
    float w = left.contentWidth;
    // Differences from the left-aligned layout cancel the glyph's own offset. For text 16 wide in
    // the 400 box, centring moves it by 192 and right alignment by 384.
    EXPECT_NEAR(centre.glyphs[0].x - left.glyphs[0].x, (400 - w) / 2, 0.5f);
    EXPECT_NEAR(right.glyphs[0].x - left.glyphs[0].x, 400 - w, 0.5f);
    EXPECT_NEAR(centre.glyphs[0].y - left.glyphs[0].y, (100 - left.contentHeight) / 2, 0.5f);
    EXPECT_NEAR(right.glyphs[0].y - left.glyphs[0].y, 100 - left.contentHeight, 0.5f);
}

TEST_F(TextLayoutTest, MixedScriptsUseTheirOwnFontsAndRunColours) {
    TextRun latin{"Hindi: ", Color::Red(), 20, false, ""};
    TextRun hindi{"हिन्दी", Color::Blue(), 20, false, ""};
    auto r = layout.Layout({latin, hindi}, TextLayoutSettings{600, 100, true});
    // Guards the access to index 6 below. The first run has six visible characters, and the
    // expected id at index 6 means its trailing space adds no glyph to the list.
    ASSERT_GE(r.glyphs.size(), 7u);
    EXPECT_EQ(r.glyphs.front().font->Name(), FontLibrary::kRegular);
    EXPECT_EQ(r.glyphs.front().color, Color::Red());
    EXPECT_EQ(r.glyphs.back().font->Name(), FontLibrary::kDevanagari);
    EXPECT_EQ(r.glyphs.back().color, Color::Blue());
    // The i-matra comes first and is placed left of its consonant.
    EXPECT_EQ(r.glyphs[6].glyphId, 607u);
    // Glyphs advance left to right across the script change.
    for (size_t i = 1; i < r.glyphs.size(); ++i)
        EXPECT_GE(r.glyphs[i].x, r.glyphs[i - 1].x - 0.01f);
}

TEST_F(TextLayoutTest, MalformedUtf8DoesNotCrash) {
    // The byte ff cannot occur in UTF-8, and c3 starts a two-byte sequence that the text ends
    // without finishing. The valid a and b before them must still give glyphs.
    auto r = Lay(std::string("ab\xff\xc3", 4), TextLayoutSettings{200, 50, true});
    EXPECT_GE(r.glyphs.size(), 2u);
}

} // namespace

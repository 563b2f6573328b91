#include <gtest/gtest.h>

#include "platform/engine/Log.h"
#include "platform/text/FontLibrary.h"

namespace {

std::vector<uint32_t> GlyphIds(const std::vector<ShapedGlyph>& glyphs) {
    std::vector<uint32_t> ids;
    for (const auto& g : glyphs)
        ids.push_back(g.glyphId);
    return ids;
}

// Glyph ids of Debian's fonts-noto-core 20201225 NotoSansDevanagari-Regular.ttf.
// The sample has the pre-base i-matra (हि), a half form (न्), the reph (र्म) and
// two conjuncts (क्ष, त्र): each must come out in its shaped form and order.
TEST(TextShaping, DevanagariSampleShapesToTheSavedGlyphsOfThePinnedFont) {
    FontLibrary fonts;
    const Font* font = fonts.Get(FontLibrary::kDevanagari);
    ASSERT_NE(font, nullptr);
    auto ids = GlyphIds(font->Shape("हिन्दी धर्म क्षेत्र", 0, TextScript::Devanagari, 32));
    const std::vector<uint32_t> expected = {
        607, 61, 202, 42, 653, // i-matra before HA, half NA, DA, ii-matra
        3,                     // space
        43,  50, 181,          // DHA, MA, reph after the consonant it sits on
        3,                     // space
        179, 75, 269,          // the K.SSA conjunct, e-matra, the T.RA conjunct
    };
    EXPECT_EQ(ids, expected);
}

TEST(TextShaping, PreBaseMatraKeepsTheClusterOfItsSyllable) {
    FontLibrary fonts;
    const Font* font = fonts.Get(FontLibrary::kDevanagari);
    ASSERT_NE(font, nullptr);
    auto glyphs = font->Shape("कि", 10, TextScript::Devanagari, 24);
    ASSERT_EQ(glyphs.size(), 2u);
    EXPECT_EQ(glyphs[0].cluster, 10u);
    EXPECT_EQ(glyphs[1].cluster, 10u);
    EXPECT_GT(glyphs[0].xAdvance + glyphs[1].xAdvance, 0.0f);
}

TEST(TextShaping, LatinGlyphsAdvanceWithTheSize) {
    FontLibrary fonts;
    const Font* font = fonts.Get(FontLibrary::kRegular);
    ASSERT_NE(font, nullptr);
    auto small = font->Shape("Hello", 0, TextScript::Latin, 16);
    auto large = font->Shape("Hello", 0, TextScript::Latin, 32);
    ASSERT_EQ(small.size(), 5u);
    float a = 0, b = 0;
    for (auto& g : small)
        a += g.xAdvance;
    for (auto& g : large)
        b += g.xAdvance;
    EXPECT_NEAR(b, 2 * a, 2.0f);
    EXPECT_EQ(small[1].cluster, 1u);
}

TEST(TextShaping, MissingOrUnsafeFontNamesAreLoggedOnceAndFallBackToTheDefault) {
    CapturingLogSink log;
    FontLibrary fonts;
    for (std::string name : {"NoSuchFont", "../../etc/passwd"}) {
        const Font* font = fonts.FontFor(name, TextScript::Latin, false);
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->Name(), FontLibrary::kRegular);
        fonts.FontFor(name, TextScript::Latin, false);
        EXPECT_TRUE(log.Contains("Font not found: " + name));
    }
    EXPECT_EQ(log.lines.size(), 2u);
}

TEST(TextShaping, ScriptAndBoldPickTheirDefaultFonts) {
    FontLibrary fonts;
    EXPECT_EQ(fonts.FontFor("", TextScript::Devanagari, false)->Name(), FontLibrary::kDevanagari);
    EXPECT_EQ(fonts.FontFor("", TextScript::Latin, true)->Name(), FontLibrary::kBold);
    EXPECT_EQ(fonts.FontFor("", TextScript::Latin, false)->Name(), FontLibrary::kRegular);
}

TEST(TextShaping, MissingFontFolderGivesNoFontAndNoCrash) {
    CapturingLogSink log;
    FontLibrary fonts("/nonexistent-font-folder");
    EXPECT_EQ(fonts.FontFor("", TextScript::Latin, false), nullptr);
    EXPECT_TRUE(log.Contains("Font not found: NotoSans-Regular"));
}

} // namespace

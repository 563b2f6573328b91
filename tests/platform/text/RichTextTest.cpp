/*
 * Checks how a tagged string is split into styled runs. Each table case pairs an input with the
 * runs it should give, starting from one base style, and the loop parses the input and compares
 * the two lists field by field. A last test switches tag handling off and expects the input back
 * as a single run.
 */
#include <gtest/gtest.h>

#include "platform/text/RichText.h"

namespace {

struct Expected {
    std::string text;
    Color color;
    float size;
    bool bold;
    std::string font;
};

struct Case {
    const char* input;
    std::vector<Expected> runs;
};

TEST(RichText, TagsChangeTheStyleOfTheirRuns) {
    const TextStyle base{Color::Black(), 16, false, ""};
    const Color black = Color::Black();
    const Color red = Color::Red();
    // Closing a tag returns to the style around it: in the nested case R has size 30 and stays
    // red, while x is black at 16 again. A tag left open lasts to the end of the text. The hex
    // alpha 80 is 128 out of 255, about 0.502. Rejected tags must stay inside one run, not split
    // the text.
    const Case cases[] = {
        {"plain", {{"plain", black, 16, false, ""}}},
        {"a <b>bold</b> c",
         {{"a ", black, 16, false, ""}, {"bold", black, 16, true, ""}, {" c", black, 16, false, ""}}},
        {"<color=#FF0000>red</color>", {{"red", red, 16, false, ""}}},
        {"<color=red>r<size=30>R</size></color>x",
         {{"r", red, 16, false, ""}, {"R", red, 30, false, ""}, {"x", black, 16, false, ""}}},
        {"<font=\"NotoSans-Bold\">f</font>", {{"f", black, 16, false, "NotoSans-Bold"}}},
        {"<color=#00FF0080>g", {{"g", Color{0, 1, 0, 128 / 255.0f}, 16, false, ""}}},
        // Not understood: kept as text.
        {"a<i>b</i>", {{"a<i>b</i>", black, 16, false, ""}}},
        {"<color=nope>x", {{"<color=nope>x", black, 16, false, ""}}},
        {"<size=-3>x", {{"<size=-3>x", black, 16, false, ""}}},
        {"1 < 2", {{"1 < 2", black, 16, false, ""}}},
        {"</b>x", {{"</b>x", black, 16, false, ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        auto runs = ParseRichText(c.input, base, true);
        // Fatal on purpose, because the loop below indexes both lists with the same number.
        ASSERT_EQ(runs.size(), c.runs.size());
        for (size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].text, c.runs[i].text);
            // One step of an 8-bit channel is about 0.0039, so this tolerance absorbs rounding but
            // still catches a colour that is off by one.
            EXPECT_NEAR(runs[i].color.r, c.runs[i].color.r, 1e-4);
            EXPECT_NEAR(runs[i].color.g, c.runs[i].color.g, 1e-4);
            EXPECT_NEAR(runs[i].color.a, c.runs[i].color.a, 1e-4);
            EXPECT_EQ(runs[i].size, c.runs[i].size);
            EXPECT_EQ(runs[i].bold, c.runs[i].bold);
            EXPECT_EQ(runs[i].font, c.runs[i].font);
        }
    }
}

TEST(RichText, WithoutRichTextTagsAreText) {
    auto runs = ParseRichText("<b>x</b>", TextStyle{}, false);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].text, "<b>x</b>");
    EXPECT_FALSE(runs[0].bold);
}

} // namespace

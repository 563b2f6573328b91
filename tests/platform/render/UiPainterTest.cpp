/*
 * Checks the geometry UiPainter produces by reading its batches directly, without drawing
 * anything. Shapes or text go into a fresh painter, and two helpers reduce the resulting triangles
 * to a bounding box or a total area, so most tests don't depend on how a shape is split into
 * triangles. Batch count, texture and clip show when the painter starts a new batch.
 */
#include <gtest/gtest.h>

#include "platform/render/UiPainter.h"

namespace {

// Starts from extremes that the first vertex replaces. An empty list would leave them in place, so
// pass at least one vertex.
Rect BoundsOf(const std::vector<FlatVertex>& v) {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const auto& p : v) {
        x0 = std::min(x0, p.position.x), y0 = std::min(y0, p.position.y);
        x1 = std::max(x1, p.position.x), y1 = std::max(y1, p.position.y);
    }
    return Rect::MinMaxRect(x0, y0, x1, y1);
}

// Takes each three vertices as one triangle and adds half the absolute cross product, so winding
// doesn't matter. Overlapping triangles count twice. For (0,0), (10,0), (0,10) it gives 50.
float Area(const std::vector<FlatVertex>& v) {
    float area = 0;
    for (size_t i = 0; i + 2 < v.size(); i += 3) {
        Vector3 a = v[i].position, b = v[i + 1].position, c = v[i + 2].position;
        area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
    }
    return area;
}

TEST(UiPainter, FillAmountsCutTheRectangle) {
    const Rect r{10, 20, 200, 100};
    struct Case {
        UiFill fill;
        float amount;
        float expectedArea;
    };
    // The full rectangle covers 200 * 100 = 20000, so a quarter is 5000. The last two amounts lie
    // outside 0 to 1 and must be clamped to full and empty.
    const Case cases[] = {
        {UiFill::Horizontal, 0.25f, 5000}, {UiFill::Vertical, 0.5f, 10000},
        {UiFill::Radial360, 0.5f, 10000},  {UiFill::Radial360, 1.0f, 20000},
        {UiFill::Horizontal, 2.0f, 20000}, {UiFill::Vertical, -1.0f, 0},
    };
    for (const Case& c : cases) {
        UiPainter painter;
        painter.AddFilledRect(r, 0, UiQuadStyle{}, c.fill, c.amount);
        // An empty fill may produce no batch at all, which counts as zero area.
        float area = painter.Batches().empty() ? 0 : Area(painter.Batches()[0].vertices);
        EXPECT_NEAR(area, c.expectedArea, c.expectedArea * 0.01f + 1)
            << static_cast<int>(c.fill) << " " << c.amount;
    }
    UiPainter painter;
    painter.AddFilledRect(r, 0, UiQuadStyle{}, UiFill::Horizontal, 0.5f);
    Rect b = BoundsOf(painter.Batches()[0].vertices);
    EXPECT_EQ(b, (Rect{10, 20, 100, 100}));
    // The visible part shows the matching part of the image.
    float maxU = 0;
    for (const auto& v : painter.Batches()[0].vertices)
        maxU = std::max(maxU, v.uv.x);
    EXPECT_FLOAT_EQ(maxU, 0.5f);
}

// Area can't tell which quarter is filled, so this checks the bounds. Turning the other way from
// the top would fill x from 0 to 50 instead.
TEST(UiPainter, RadialFillStartsAtTheTopAndTurnsClockwise) {
    UiPainter painter;
    painter.AddFilledRect({0, 0, 100, 100}, 0, UiQuadStyle{}, UiFill::Radial360, 0.25f);
    Rect b = BoundsOf(painter.Batches()[0].vertices);
    // The upper-right quarter.
    EXPECT_NEAR(b.xMin(), 50, 1e-3);
    EXPECT_NEAR(b.yMin(), 50, 1e-3);
    EXPECT_NEAR(b.xMax(), 100, 1e-3);
    EXPECT_NEAR(b.yMax(), 100, 1e-3);
}

TEST(UiPainter, BatchesSplitOnTextureAndClipChanges) {
    UiPainter painter;
    painter.AddRect({0, 0, 10, 10}, 1, UiQuadStyle{});
    painter.AddRect({0, 0, 10, 10}, 1, UiQuadStyle{});
    painter.AddRect({0, 0, 10, 10}, 2, UiQuadStyle{});
    painter.SetClip(Rect{0, 0, 5, 5});
    painter.AddRect({0, 0, 10, 10}, 2, UiQuadStyle{});
    UiQuadStyle clear;
    clear.color = Color::Clear();
    painter.AddRect({0, 0, 10, 10}, 3, clear); // invisible: nothing drawn
    // The first two rectangles share a batch, giving 2 * 6 = 12 vertices. The new texture and then
    // the new clip each open another, and the transparent one must not add a fourth despite its
    // different texture.
    ASSERT_EQ(painter.Batches().size(), 3u);
    EXPECT_EQ(painter.Batches()[0].vertices.size(), 12u);
    EXPECT_EQ(painter.Batches()[2].clip, (Rect{0, 0, 5, 5}));
}

TEST(UiPainter, CornerRadiusIsLimitedByTheShortSide) {
    UiPainter painter;
    UiQuadStyle pill;
    pill.radius = 24;
    painter.AddRect({0, 0, 200, 20}, 0, pill);
    // Half of the 20-high side is 10, so the requested 24 is cut to that.
    EXPECT_FLOAT_EQ(painter.Batches()[0].vertices[0].radius, 10);
    EXPECT_EQ(painter.Batches()[0].vertices[0].halfSize, (Vector2{100, 10}));
}

TEST(UiPainter, TextBecomesCoverageQuadsBelowTheBoxTop) {
    FontLibrary fonts;
    TextLayout layout(fonts);
    GlyphAtlas atlas;
    TextRun run{"Ab", Color::Red(), 20, false, ""};
    auto text = layout.Layout({run}, TextLayoutSettings{200, 40, false});
    UiPainter painter;
    painter.AddText(text, atlas, 9, {100, 300}, 1, 0.5f);
    ASSERT_EQ(painter.Batches().size(), 1u);
    const auto& v = painter.Batches()[0].vertices;
    // Two letters make two quads of six vertices each.
    EXPECT_EQ(v.size(), 12u);
    EXPECT_EQ(painter.Batches()[0].texture, 9u);
    Rect b = BoundsOf(v);
    EXPECT_GE(b.xMin(), 100);
    EXPECT_LE(b.yMax(), 300);
    EXPECT_GT(b.yMin(), 300 - 40);
    // Red has alpha 1, and the opacity of 0.5 passed to AddText scales it.
    EXPECT_FLOAT_EQ(v[0].color.a, 0.5f);
    EXPECT_EQ(v[0].coverageOnly, 1);
}

} // namespace

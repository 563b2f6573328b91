/*
 * Collects rectangles, partial fills and glyphs as triangles, grouped into batches in the order
 * they are added. Each shape goes through Target(), which picks the batch for the texture and the
 * current clip, and Corner(), which gives each vertex its place in the texture and in the rounded
 * shape. SetClip() affects the shapes added after it, and the batches grow until Clear().
 */
#include "platform/render/UiPainter.h"

#include <algorithm>
#include <cmath>

namespace {

FlatVertex Corner(const Rect& rect, const UiQuadStyle& style, Vector2 p) {
    FlatVertex v;
    v.position = {p.x, p.y, 0};
    // 0..1 inside the shape and beyond that on a grown quad; a shape without width or height gets
    // 0 instead of a division by zero.
    float fx = rect.width > 0 ? (p.x - rect.x) / rect.width : 0;
    float fy = rect.height > 0 ? (p.y - rect.y) / rect.height : 0;
    // The plane's y goes up while v goes down the texture, hence 1 - fy: the top edge has fy = 1
    // and gets style.uv.y.
    v.uv = {style.uv.x + fx * style.uv.width, style.uv.y + (1 - fy) * style.uv.height};
    v.color = style.color;
    v.local = p - rect.center();
    v.halfSize = rect.size() * 0.5f;
    // A radius is cut to half the shorter side: 24 on a 100 x 30 shape becomes 15.
    v.radius = std::min({style.radius, rect.width * 0.5f, rect.height * 0.5f});
    v.softness = style.softness;
    return v;
}

// Covers `part` with two triangles but describes each vertex relative to `shape`, so a smaller
// part cuts the texture and the corners off rather than squeezing them.
void Quad(std::vector<FlatVertex>& out, const Rect& shape, const Rect& part, const UiQuadStyle& style) {
    Vector2 a{part.xMin(), part.yMin()}, b{part.xMax(), part.yMin()}, c{part.xMax(), part.yMax()},
        d{part.xMin(), part.yMax()};
    for (Vector2 p : {a, b, c, a, c, d})
        out.push_back(Corner(shape, style, p));
}

// Where a ray from the centre at `angle` (radians, 0 = up, clockwise) leaves the rectangle.
Vector2 EdgePoint(const Rect& rect, float angle) {
    Vector2 dir{std::sin(angle), std::cos(angle)};
    Vector2 half = rect.size() * 0.5f;
    // The ray leaves through whichever pair of sides it meets first. A ray parallel to a pair gets
    // a huge distance for it: on a 100 x 50 rectangle at a quarter turn, tx is 50 and ty 1e30.
    float tx = std::abs(dir.x) > 1e-6f ? half.x / std::abs(dir.x) : 1e30f;
    float ty = std::abs(dir.y) > 1e-6f ? half.y / std::abs(dir.y) : 1e30f;
    return rect.center() + dir * std::min(tx, ty);
}

} // namespace

std::vector<FlatVertex>& UiPainter::Target(TextureId texture) {
    // Only the last batch is reused, because adding to an earlier one would change the paint
    // order: textures 1, 1, 2, 1 give three batches under one clip. The returned reference holds
    // only until another batch is added.
    if (batches_.empty() || batches_.back().texture != texture || batches_.back().clip != clip_) {
        batches_.push_back({texture, clip_, {}});
    }
    return batches_.back().vertices;
}

void UiPainter::AddRect(const Rect& rect, TextureId texture, const UiQuadStyle& style) {
    if (rect.width <= 0 || rect.height <= 0 || style.color.a <= 0)
        return;
    // A soft edge spreads beyond the shape, so the quad grows by the blur width.
    Rect part = rect;
    if (style.softness > 0) {
        part = Rect::MinMaxRect(rect.xMin() - style.softness, rect.yMin() - style.softness,
                                rect.xMax() + style.softness, rect.yMax() + style.softness);
    }
    Quad(Target(texture), rect, part, style);
}

void UiPainter::AddFilledRect(const Rect& rect, TextureId texture, const UiQuadStyle& style, UiFill fill,
                              float amount) {
    amount = std::clamp(amount, 0.0f, 1.0f);
    if (rect.width <= 0 || rect.height <= 0 || amount <= 0 || style.color.a <= 0)
        return;
    if (fill == UiFill::Horizontal) {
        // At amount 0.25 this draws the left quarter of the shape with the left quarter of its
        // texture.
        Quad(Target(texture), rect, Rect{rect.x, rect.y, rect.width * amount, rect.height}, style);
        return;
    }
    if (fill == UiFill::Vertical) {
        Quad(Target(texture), rect, Rect{rect.x, rect.y, rect.width, rect.height * amount}, style);
        return;
    }
    // Radial: a fan from the centre; enough steps that the edge follows the corners.
    auto& out = Target(texture);
    // A full turn has 64 steps, so one step is at most 5.625 degrees: amount 0.3 gives ceil(19.2)
    // = 20.
    const int steps = std::max(1, static_cast<int>(std::ceil(amount * 64)));
    const float total = amount * 2 * static_cast<float>(M_PI);
    Vector2 centre = rect.center();
    Vector2 previous = EdgePoint(rect, 0);
    for (int i = 1; i <= steps; ++i) {
        Vector2 next = EdgePoint(rect, total * static_cast<float>(i) / static_cast<float>(steps));
        for (Vector2 p : {centre, previous, next})
            out.push_back(Corner(rect, style, p));
        previous = next;
    }
}

void UiPainter::AddText(const TextLayoutResult& text, GlyphAtlas& atlas, TextureId atlasTexture,
                        Vector2 topLeft, float scale, float alpha) {
    const float size = static_cast<float>(GlyphAtlas::kSize);
    for (const PlacedGlyph& g : text.glyphs) {
        if (!g.font)
            continue;
        const AtlasGlyph& a = atlas.Get(*g.font, g.glyphId, g.pixelSize);
        // A glyph without pixels, such as a space, needs no quad; its advance is already in the
        // laid-out positions.
        if (a.width == 0 || a.height == 0)
            continue;
        float x0 = topLeft.x + (g.x + static_cast<float>(a.left)) * scale;
        // Layout y runs down and the plane's y up. With topLeft.y = 700, g.y = 20, a.top = 15 and
        // scale 2, the glyph's top is at 690.
        float yTop = topLeft.y - (g.y - static_cast<float>(a.top)) * scale;
        Rect quad{x0, yTop - static_cast<float>(a.height) * scale, static_cast<float>(a.width) * scale,
                  static_cast<float>(a.height) * scale};
        UiQuadStyle style;
        style.color = g.color;
        style.color.a *= alpha;
        style.uv = {static_cast<float>(a.x) / size, static_cast<float>(a.y) / size,
                    static_cast<float>(a.width) / size, static_cast<float>(a.height) / size};
        // Remembers where this glyph's six vertices begin, as the batch may already hold others
        // that must stay as they are.
        size_t first = Target(atlasTexture).size();
        Quad(Target(atlasTexture), quad, quad, style);
        auto& out = Target(atlasTexture);
        for (size_t i = first; i < out.size(); ++i) {
            out[i].coverageOnly = 1;
            // Puts the shape's edge far outside the glyph, so that the glyph's outline comes from
            // the atlas alone.
            out[i].halfSize = {1e6f, 1e6f};
        }
    }
}

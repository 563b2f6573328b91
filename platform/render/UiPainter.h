#pragma once

#include <optional>
#include <vector>

#include "platform/render/GlRenderer.h"
#include "platform/text/GlyphAtlas.h"
#include "platform/text/TextLayout.h"

enum class UiFill { Horizontal, Vertical, Radial360 };

struct UiQuadStyle {
    Color color = Color::White();
    float radius = 0;
    float softness = 0;
    Rect uv{0, 0, 1, 1}; // v = 0 is the top row of the texture
};

// Consecutive shapes that share a texture and a clip rectangle: one draw call.
struct UiBatch {
    TextureId texture = 0;
    std::optional<Rect> clip;
    std::vector<FlatVertex> vertices;
};

// Turns UI shapes into triangles in a canvas plane (x right, y up; screen
// pixels for screen-space canvases). Pure geometry: no OpenGL, so it is tested
// without a window.
class UiPainter {
  public:
    void SetClip(std::optional<Rect> clip) { clip_ = clip; }
    void AddRect(const Rect& rect, TextureId texture, const UiQuadStyle& style);
    // A rectangle shown up to `amount` (0..1): from the left, from the bottom, or
    // clockwise from the top.
    void AddFilledRect(const Rect& rect, TextureId texture, const UiQuadStyle& style, UiFill fill,
                       float amount);
    // Laid-out text whose box has its top-left corner at topLeft; scale maps layout pixels to plane units.
    void AddText(const TextLayoutResult& text, GlyphAtlas& atlas, TextureId atlasTexture, Vector2 topLeft,
                 float scale, float alpha);

    const std::vector<UiBatch>& Batches() const { return batches_; }
    void Clear() { batches_.clear(); }

  private:
    std::vector<FlatVertex>& Target(TextureId texture);
    std::vector<UiBatch> batches_;
    std::optional<Rect> clip_;
};

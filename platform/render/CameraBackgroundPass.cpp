/*
 * Draws a picture as two textured triangles over the view through the renderer's flat path,
 * keeping its texture until the serial changes.
 */
#include "platform/render/CameraBackgroundPass.h"

#include <vector>

CameraBackgroundPass::~CameraBackgroundPass() {
    if (texture_)
        renderer_.DeleteTexture(texture_);
}

void CameraBackgroundPass::Draw(const uint8_t* rgba, int width, int height, uint64_t serial, int viewWidth,
                                int viewHeight) {
    if (!rgba || width <= 0 || height <= 0 || viewWidth <= 0 || viewHeight <= 0)
        return;
    if (!texture_ || serial != serial_) {
        if (texture_)
            renderer_.DeleteTexture(texture_);
        texture_ = renderer_.CreateTexture(width, height, rgba);
        serial_ = serial;
    }
    // In clip space: the full height, the width kept in proportion to it.
    const float halfWidth =
        (static_cast<float>(width) / height) * (static_cast<float>(viewHeight) / viewWidth);
    auto corner = [&](float x, float y, float u, float v) {
        FlatVertex vertex;
        vertex.position = {x, y, 0};
        vertex.uv = {u, v};
        vertex.color = Color::White();
        return vertex;
    };
    // Picture rows start at the top, so v is 0 at the upper corners and 1 at the lower.
    const FlatVertex bottomLeft = corner(-halfWidth, -1, 0, 1), bottomRight = corner(halfWidth, -1, 1, 1),
                     topLeft = corner(-halfWidth, 1, 0, 0), topRight = corner(halfWidth, 1, 1, 0);
    const std::vector<FlatVertex> quad = {bottomLeft, bottomRight, topRight, bottomLeft, topRight, topLeft};
    renderer_.DrawFlat(quad, texture_, Matrix4x4::Identity(), std::nullopt, false);
}

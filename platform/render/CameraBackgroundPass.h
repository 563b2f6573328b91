#pragma once

#include <cstdint>

#include "platform/render/GlRenderer.h"

// Draws the camera picture behind a camera's 3D content: the picture fills the view's
// height (the AR camera's field of view is the picture's), centred, its sides cut or
// banded by the view's shape. The texture is uploaded again only for a new picture.
class CameraBackgroundPass {
  public:
    explicit CameraBackgroundPass(GlRenderer& renderer) : renderer_(renderer) {}
    ~CameraBackgroundPass();
    CameraBackgroundPass(const CameraBackgroundPass&) = delete;
    CameraBackgroundPass& operator=(const CameraBackgroundPass&) = delete;

    // `rgba`: rows from the top; `serial` changes with every new picture. `viewWidth` and
    // `viewHeight` are the view's size in pixels.
    void Draw(const uint8_t* rgba, int width, int height, uint64_t serial, int viewWidth, int viewHeight);

  private:
    GlRenderer& renderer_;
    TextureId texture_ = 0;
    uint64_t serial_ = 0;
};

#pragma once

#include "platform/engine/components/Renderer.h"

// Draws the mesh of the object's MeshFilter.
class MeshRenderer : public Renderer {
  protected:
    std::optional<::Bounds> LocalBounds() const override;
};

#pragma once

#include "platform/engine/components/Renderer.h"

template <class T> class TypeBuilder;

// Draws the mesh of the object's MeshFilter.
class MeshRenderer : public Renderer {
  public:
    static void Describe(TypeBuilder<MeshRenderer>& b);

  protected:
    std::optional<::Bounds> LocalBounds() const override;
};

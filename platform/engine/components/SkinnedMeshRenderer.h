#pragma once

#include <memory>

#include "platform/engine/components/Mesh.h"
#include "platform/engine/components/MeshRenderer.h"

template <class T> class TypeBuilder;

// A mesh renderer that holds its own mesh (bent by the model's bones when the
// renderer supports it) instead of reading a MeshFilter.
class SkinnedMeshRenderer : public MeshRenderer {
  public:
    static void Describe(TypeBuilder<SkinnedMeshRenderer>& b);

    std::shared_ptr<Mesh> sharedMesh;

  protected:
    std::optional<::Bounds> LocalBounds() const override {
        return sharedMesh ? std::optional<::Bounds>(sharedMesh->bounds) : MeshRenderer::LocalBounds();
    }
};

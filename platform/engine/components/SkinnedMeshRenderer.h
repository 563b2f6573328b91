#pragma once

#include <memory>
#include <vector>

#include "platform/engine/Ref.h"
#include "platform/engine/components/Mesh.h"
#include "platform/engine/components/MeshRenderer.h"
#include "platform/engine/math/Matrix4x4.h"

class SceneObject;

template <class T> class TypeBuilder;

// A mesh renderer that holds its own mesh (bent by the model's bones when the
// renderer supports it) instead of reading a MeshFilter.
class SkinnedMeshRenderer : public MeshRenderer {
  public:
    static void Describe(TypeBuilder<SkinnedMeshRenderer>& b);

    std::shared_ptr<Mesh> sharedMesh;
    // The objects that bend the mesh, matching its boneIndices, and for each the
    // inverse of its world matrix when the mesh was bound; no bones: drawn rigidly.
    std::vector<Ref<SceneObject>> bones;
    std::vector<Matrix4x4> bindposes;
    // One weight per blend shape of the mesh.
    std::vector<float> blendShapeWeights;

  protected:
    std::optional<::Bounds> LocalBounds() const override {
        return sharedMesh ? std::optional<::Bounds>(sharedMesh->bounds) : MeshRenderer::LocalBounds();
    }
};

/*
 * Takes its local bounds from the mesh of the MeshFilter on the same object, and has none while
 * the filter or its mesh is absent.
 */
#include "platform/engine/components/MeshRenderer.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/components/MeshFilter.h"
#include "platform/engine/registry/TypeBuilder.h"

std::optional<::Bounds> MeshRenderer::LocalBounds() const {
    const MeshFilter* filter = GetComponent<MeshFilter>();
    if (!filter || !filter->sharedMesh)
        return std::nullopt;
    return filter->sharedMesh->bounds;
}

void MeshRenderer::Describe(TypeBuilder<MeshRenderer>& b) {
    b.Include<Renderer>();
}

/*
 * Chooses the box that stands for a mesh in the collider queries. The mesh is looked up at each
 * query, so assigning another one takes effect without any refresh.
 */
#include "platform/engine/physics/MeshCollider.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/components/MeshByName.h"
#include "platform/engine/components/MeshFilter.h"
#include "platform/engine/components/SkinnedMeshRenderer.h"
#include "platform/engine/registry/TypeBuilder.h"

::Bounds MeshCollider::LocalBox() const {
    const Mesh* mesh = sharedMesh.get();
    if (!mesh) {
        if (const MeshFilter* filter = GetComponent<MeshFilter>())
            mesh = filter->sharedMesh.get();
    }
    if (!mesh) {
        if (const SkinnedMeshRenderer* skinned = GetComponent<SkinnedMeshRenderer>())
            mesh = skinned->sharedMesh.get();
    }
    // With no mesh from the three sources a fixed box is used, so callers have no null case to
    // handle.
    if (!mesh)
        return {{}, Vector3::One() * 0.5f};
    return mesh->bounds;
}

void MeshCollider::Describe(TypeBuilder<MeshCollider>& b) {
    MeshByName(b.Include<Collider>(), "sharedMesh", &MeshCollider::sharedMesh);
}

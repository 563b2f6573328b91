#pragma once

#include <memory>

#include "platform/engine/components/Mesh.h"
#include "platform/engine/physics/Collider.h"

template <class T> class TypeBuilder;

// The box around a mesh, in the object's space: `sharedMesh`, else the mesh of
// the object's MeshFilter or SkinnedMeshRenderer, else a unit box. The exact
// triangles are left to the real physics backend.
class MeshCollider : public Collider {
  public:
    static void Describe(TypeBuilder<MeshCollider>& b);

    std::shared_ptr<Mesh> sharedMesh;

    ::Bounds Bounds() const override { return LocalBoxBounds(LocalBox()); }
    std::optional<SurfaceHit> IntersectRay(const Ray& ray) const override {
        return RayLocalBox(LocalBox(), ray);
    }
    Vector3 ClosestPoint(Vector3 point) const override { return ClosestPointLocalBox(LocalBox(), point); }

  private:
    ::Bounds LocalBox() const;
};

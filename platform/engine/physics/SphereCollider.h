#pragma once

#include "platform/engine/physics/Collider.h"

template <class T> class TypeBuilder;

// A sphere around `center` (object space); its radius grows with the object's
// largest scale, so it stays a sphere.
class SphereCollider : public Collider {
  public:
    static void Describe(TypeBuilder<SphereCollider>& b);

    Vector3 center;
    float radius = 0.5f;

    ::Bounds Bounds() const override;
    std::optional<SurfaceHit> IntersectRay(const Ray& ray) const override;
    Vector3 ClosestPoint(Vector3 point) const override;
    std::optional<Sphere> WorldSphere() const override;
};

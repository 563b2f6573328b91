#pragma once

#include "platform/engine/physics/Collider.h"

template <class T> class TypeBuilder;

// A capsule along one of the object's axes (`direction` 0 = x, 1 = y, 2 = z):
// `height` from end to end, caps included; never shorter than its width.
class CapsuleCollider : public Collider {
  public:
    static void Describe(TypeBuilder<CapsuleCollider>& b);

    Vector3 center;
    float radius = 0.5f;
    float height = 2;
    int direction = 1;

    ::Bounds Bounds() const override;
    std::optional<SurfaceHit> IntersectRay(const Ray& ray) const override;
    Vector3 ClosestPoint(Vector3 point) const override;

  private:
    struct Segment {
        Vector3 a;
        Vector3 b;
        float radius;
    };
    // The centre line and radius in world space.
    Segment WorldSegment() const;
};

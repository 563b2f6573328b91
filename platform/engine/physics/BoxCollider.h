/*
 * Answers bounds, ray and closest-point queries from a box rebuilt out of center and size on each
 * call, so changed fields count at once.
 */
#pragma once

#include "platform/engine/physics/Collider.h"

template <class T> class TypeBuilder;

// A box in the object's space.
class BoxCollider : public Collider {
  public:
    static void Describe(TypeBuilder<BoxCollider>& b);

    Vector3 center;
    // Full edge lengths; LocalBox() halves them, so 1 reaches 0.5 either side of center.
    Vector3 size{1, 1, 1};

    ::Bounds Bounds() const override { return LocalBoxBounds(LocalBox()); }
    std::optional<SurfaceHit> IntersectRay(const Ray& ray) const override {
        return RayLocalBox(LocalBox(), ray);
    }
    Vector3 ClosestPoint(Vector3 point) const override { return ClosestPointLocalBox(LocalBox(), point); }

  private:
    ::Bounds LocalBox() const { return {center, size * 0.5f}; }
};

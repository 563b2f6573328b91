#pragma once

#include <optional>

#include "platform/engine/Behaviour.h"
#include "platform/engine/math/Bounds.h"
#include "platform/engine/math/Ray.h"
#include "platform/engine/physics/ShapeQueries.h"

template <class T> class TypeBuilder;

class Rigidbody;

// A world-space sphere, for the exact sphere tests.
struct Sphere {
    Vector3 center;
    float radius = 0;
};

// A physics shape on a scene object. Ray casts hit it; the physics world
// reports its overlaps as trigger contacts (when either side is a trigger) or
// collision contacts. Sizes are in the object's own space and follow its
// transform. Disabling, deactivating or destroying it ends its contacts.
class Collider : public Behaviour {
  public:
    // What every collider has; each kind Include<Collider>s it.
    static void Describe(TypeBuilder<Collider>& b);

    bool isTrigger = false;

    void OnDisable() override;

    // The body that moves this collider: on its object or an ancestor; null when static.
    Rigidbody* attachedRigidbody() const;
    // World-space box around the shape.
    virtual ::Bounds Bounds() const = 0;
    // The ray's first entry into the shape; distances in world units.
    virtual std::optional<SurfaceHit> IntersectRay(const Ray& ray) const = 0;
    // The point of the shape nearest to `point` (the point itself when inside).
    virtual Vector3 ClosestPoint(Vector3 point) const;
    // The shape as a world sphere, for exact tests; only sphere colliders have one.
    virtual std::optional<Sphere> WorldSphere() const { return std::nullopt; }

  protected:
    // For shapes that are a box in the object's space.
    ::Bounds LocalBoxBounds(const ::Bounds& local) const;
    std::optional<SurfaceHit> RayLocalBox(const ::Bounds& local, const Ray& ray) const;
    Vector3 ClosestPointLocalBox(const ::Bounds& local, Vector3 point) const;
};

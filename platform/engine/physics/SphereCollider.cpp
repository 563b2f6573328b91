/*
 * Places the sphere in world space once, in WorldSphere, and answers bounds, ray hits and nearest
 * points from that result.
 */
#include "platform/engine/physics/SphereCollider.h"

#include <cmath>

#include "platform/engine/SceneObject.h"
#include "platform/engine/registry/TypeBuilder.h"

std::optional<Sphere> SphereCollider::WorldSphere() const {
    const Transform& t = GetTransform();
    const Vector3 s = t.LossyScale();
    // Takes the largest absolute axis, so mirrored objects keep a positive radius: scale (1, -3,
    // 2) gives 3, and radius 0.5 becomes 1.5.
    const float scale = std::fmax(std::fabs(s.x), std::fmax(std::fabs(s.y), std::fabs(s.z)));
    return Sphere{t.TransformPoint(center), radius * scale};
}

::Bounds SphereCollider::Bounds() const {
    const Sphere s = *WorldSphere();
    return {s.center, Vector3::One() * s.radius};
}

std::optional<SurfaceHit> SphereCollider::IntersectRay(const Ray& ray) const {
    const Sphere s = *WorldSphere();
    return RaySphere(ray.origin, ray.direction, s.center, s.radius);
}

Vector3 SphereCollider::ClosestPoint(Vector3 point) const {
    const Sphere s = *WorldSphere();
    const Vector3 offset = point - s.center;
    // Inside points are their own answer; this also keeps a zero offset from reaching Normalized.
    if (offset.SqrMagnitude() <= s.radius * s.radius)
        return point;
    return s.center + offset.Normalized() * s.radius;
}

void SphereCollider::Describe(TypeBuilder<SphereCollider>& b) {
    b.Include<Collider>().ARCLASS_FIELD(SphereCollider, center).ARCLASS_FIELD(SphereCollider, radius);
}

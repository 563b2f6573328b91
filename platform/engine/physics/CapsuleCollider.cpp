/*
 * Reduces a capsule to a centre line and a radius in world space, and answers the box, ray and
 * nearest-point queries from those. WorldSegment works them out again from the current transform
 * at each query, so a moved or rescaled object needs no update call.
 */
#include "platform/engine/physics/CapsuleCollider.h"

#include <cmath>

#include "platform/engine/SceneObject.h"
#include "platform/engine/registry/TypeBuilder.h"

CapsuleCollider::Segment CapsuleCollider::WorldSegment() const {
    const Transform& t = GetTransform();
    const Vector3 s = t.LossyScale();
    const float scales[3] = {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
    const int axis = direction < 0 || direction > 2 ? 1 : direction;
    // The larger cross scale keeps the section round: a y capsule of radius 0.5 under scale (2, 1,
    // 3) gets radius 1.5.
    const float across = std::fmax(scales[(axis + 1) % 3], scales[(axis + 2) % 3]);
    const float worldRadius = radius * across;
    // The caps take one radius off each end: height 2 and radius 0.5 at unit scale leave 0.5 each
    // way. The clamp turns a too short capsule into a sphere.
    const float halfLine = std::fmax(0.0f, height * scales[axis] * 0.5f - worldRadius);
    Vector3 local;
    (axis == 0 ? local.x : axis == 1 ? local.y : local.z) = 1;
    const Vector3 worldAxis = t.TransformDirection(local).Normalized();
    const Vector3 middle = t.TransformPoint(center);
    return {middle - worldAxis * halfLine, middle + worldAxis * halfLine, worldRadius};
}

::Bounds CapsuleCollider::Bounds() const {
    const Segment s = WorldSegment();
    ::Bounds box;
    box.SetMinMax(Vector3::Min(s.a, s.b) - Vector3::One() * s.radius,
                  Vector3::Max(s.a, s.b) + Vector3::One() * s.radius);
    return box;
}

std::optional<SurfaceHit> CapsuleCollider::IntersectRay(const Ray& ray) const {
    const Segment s = WorldSegment();
    return RayCapsule(ray.origin, ray.direction, s.a, s.b, s.radius);
}

Vector3 CapsuleCollider::ClosestPoint(Vector3 point) const {
    const Segment s = WorldSegment();
    const Vector3 onLine = ClosestPointOnSegment(s.a, s.b, point);
    const Vector3 offset = point - onLine;
    // Returning here also keeps a zero offset, which has no direction, away from Normalized.
    if (offset.SqrMagnitude() <= s.radius * s.radius)
        return point;
    return onLine + offset.Normalized() * s.radius;
}

void CapsuleCollider::Describe(TypeBuilder<CapsuleCollider>& b) {
    b.Include<Collider>()
        .ARCLASS_FIELD(CapsuleCollider, center)
        .ARCLASS_FIELD(CapsuleCollider, radius)
        .ARCLASS_FIELD(CapsuleCollider, height)
        .ARCLASS_FIELD(CapsuleCollider, direction);
}

/*
 * Stateless geometry behind the colliders: rays against boxes, spheres and capsules, and the
 * nearest point on a segment. The ray tests solve for t in origin + direction * t and return it as
 * the distance, so the direction need not have unit length. RayCapsule joins two RaySphere caps
 * with a cylinder side, after ClosestPointOnSegment has ruled out a start inside.
 */
#include "platform/engine/physics/ShapeQueries.h"

#include <cmath>
#include <limits>
#include <utility>

std::optional<SurfaceHit> RayBox(Vector3 origin, Vector3 direction, const Bounds& box) {
    const float o[3] = {origin.x, origin.y, origin.z};
    const float d[3] = {direction.x, direction.y, direction.z};
    const Vector3 loV = box.min();
    const Vector3 hiV = box.max();
    const float lo[3] = {loV.x, loV.y, loV.z};
    const float hi[3] = {hiV.x, hiV.y, hiV.z};
    // The ray is in the box while it is between both faces on all three axes: from the latest
    // entry (`near`) to the earliest exit (`far`). From (-3, 0, 0) along +x to a box from -1 to 1,
    // x gives 2 to 4, so the hit is at 2 with normal (-1, 0, 0).
    float near = -std::numeric_limits<float>::infinity();
    float far = std::numeric_limits<float>::infinity();
    int nearAxis = -1;
    float nearSign = 0;
    for (int axis = 0; axis < 3; ++axis) {
        // A ray parallel to these faces never crosses them, and dividing by its near-zero step
        // would give infinities or NaN. It can only hit if it starts between them.
        if (std::fabs(d[axis]) < 1e-12f) {
            if (o[axis] < lo[axis] || o[axis] > hi[axis])
                return std::nullopt;
            continue;
        }
        float t0 = (lo[axis] - o[axis]) / d[axis];
        float t1 = (hi[axis] - o[axis]) / d[axis];
        float sign = -1; // entering through the low face
        if (t0 > t1) {
            std::swap(t0, t1);
            sign = 1;
        }
        if (t0 > near) {
            near = t0;
            nearAxis = axis;
            nearSign = sign;
        }
        far = std::fmin(far, t1);
        if (near > far)
            return std::nullopt;
    }
    // No axis was crossed when the direction is zero; a negative `near` means that the ray starts
    // inside or the box lies behind.
    if (nearAxis < 0 || near < 0)
        return std::nullopt;
    Vector3 normal;
    (nearAxis == 0 ? normal.x : nearAxis == 1 ? normal.y : normal.z) = nearSign;
    return SurfaceHit{near, normal};
}

std::optional<SurfaceHit> RaySphere(Vector3 origin, Vector3 direction, Vector3 center, float radius) {
    const Vector3 m = origin - center;
    const float a = Vector3::Dot(direction, direction);
    const float b = Vector3::Dot(m, direction);
    const float c = Vector3::Dot(m, m) - radius * radius;
    if (c <= 0 || a == 0)
        return std::nullopt; // inside, or no direction
    if (b > 0)
        return std::nullopt; // pointing away
    // `b` is half the usual linear term, so the factor 4 drops out. From (-3, 0, 0) along +x to a
    // unit sphere at the origin: a = 1, b = -3, c = 8, disc = 1, and the smaller root is 2.
    const float disc = b * b - a * c;
    if (disc < 0)
        return std::nullopt;
    const float t = (-b - std::sqrt(disc)) / a;
    const Vector3 point = origin + direction * t;
    return SurfaceHit{t, (point - center).Normalized()};
}

Vector3 ClosestPointOnSegment(Vector3 a, Vector3 b, Vector3 p) {
    const Vector3 ab = b - a;
    const float length2 = Vector3::Dot(ab, ab);
    if (length2 == 0)
        return a;
    float t = Vector3::Dot(p - a, ab) / length2;
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return a + ab * t;
}

std::optional<SurfaceHit> RayCapsule(Vector3 origin, Vector3 direction, Vector3 a, Vector3 b, float radius) {
    // This has to cover the whole capsule: a start between the caps is outside both spheres, and
    // would otherwise hit one of them from within.
    if ((ClosestPointOnSegment(a, b, origin) - origin).SqrMagnitude() <= radius * radius)
        return std::nullopt;
    std::optional<SurfaceHit> best = RaySphere(origin, direction, a, radius);
    if (auto hb = RaySphere(origin, direction, b, radius); hb && (!best || hb->distance < best->distance))
        best = hb;
    // The side: the infinite cylinder around a-b, kept where it lies between the caps.
    const Vector3 axis = b - a;
    const float axisLength2 = Vector3::Dot(axis, axis);
    if (axisLength2 > 0) {
        const Vector3 m = origin - a;
        // Taking out the part along the axis leaves a ray against a circle, solved as in
        // RaySphere.
        const Vector3 dPerp = direction - axis * (Vector3::Dot(direction, axis) / axisLength2);
        const Vector3 mPerp = m - axis * (Vector3::Dot(m, axis) / axisLength2);
        const float qa = Vector3::Dot(dPerp, dPerp);
        const float qb = Vector3::Dot(mPerp, dPerp);
        const float qc = Vector3::Dot(mPerp, mPerp) - radius * radius;
        const float disc = qb * qb - qa * qc;
        // `qa` is 0 for a ray parallel to the axis, which can only enter through a cap.
        if (qa > 0 && disc >= 0) {
            const float t = (-qb - std::sqrt(disc)) / qa;
            const Vector3 point = origin + direction * t;
            const float along = Vector3::Dot(point - a, axis) / axisLength2;
            if (t >= 0 && along >= 0 && along <= 1 && (!best || t < best->distance)) {
                best = SurfaceHit{t, (point - (a + axis * along)).Normalized()};
            }
        }
    }
    return best;
}

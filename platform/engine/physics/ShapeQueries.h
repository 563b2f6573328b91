#pragma once

#include <optional>

#include "platform/engine/math/Bounds.h"
#include "platform/engine/math/Vector3.h"

// Where a ray meets a surface: the distance along it (in units of the
// direction's length) and the outward surface normal there (unit length).
// A ray that starts inside a shape does not hit it: it sees no surface ahead.
struct SurfaceHit {
    float distance = 0;
    Vector3 normal;
};

std::optional<SurfaceHit> RayBox(Vector3 origin, Vector3 direction, const Bounds& box);
std::optional<SurfaceHit> RaySphere(Vector3 origin, Vector3 direction, Vector3 center, float radius);
// A capsule: every point within `radius` of the segment a-b.
std::optional<SurfaceHit> RayCapsule(Vector3 origin, Vector3 direction, Vector3 a, Vector3 b, float radius);
Vector3 ClosestPointOnSegment(Vector3 a, Vector3 b, Vector3 p);

/*
 * Intersects a ray with the box by narrowing one parameter range, axis by axis, until it is empty
 * or all three are done.
 */
#include "platform/engine/math/Bounds.h"

#include <cmath>
#include <limits>
#include <utility>

std::optional<float> Bounds::IntersectRay(const Ray& ray) const {
    // Slabs: clip the ray's parameter range against each pair of faces.
    float near = 0.0f;
    float far = std::numeric_limits<float>::infinity();
    const float origin[3] = {ray.origin.x, ray.origin.y, ray.origin.z};
    const float direction[3] = {ray.direction.x, ray.direction.y, ray.direction.z};
    const Vector3 loCorner = min();
    const Vector3 hiCorner = max();
    const float lo[3] = {loCorner.x, loCorner.y, loCorner.z};
    const float hi[3] = {hiCorner.x, hiCorner.y, hiCorner.z};
    for (int axis = 0; axis < 3; ++axis) {
        // A ray parallel to these faces can't be clipped by division; it misses unless its origin
        // lies between them.
        if (std::fabs(direction[axis]) < 1e-12f) {
            if (origin[axis] < lo[axis] || origin[axis] > hi[axis]) {
                return std::nullopt;
            }
            continue;
        }
        float t0 = (lo[axis] - origin[axis]) / direction[axis];
        float t1 = (hi[axis] - origin[axis]) / direction[axis];
        if (t0 > t1) {
            std::swap(t0, t1);
        }
        // Since near starts at 0, a box behind the ray empties the range. Faces at 4 and 6 leave
        // near at 4, the entry point.
        near = t0 > near ? t0 : near;
        far = t1 < far ? t1 : far;
        if (near > far) {
            return std::nullopt;
        }
    }
    return near;
}

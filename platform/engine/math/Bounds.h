#pragma once

#include "platform/engine/math/Ray.h"
#include "platform/engine/math/Vector3.h"

#include <optional>

// An axis-aligned box; extents are half its size.
struct Bounds {
    Vector3 center;
    Vector3 extents;

    Vector3 size() const { return extents * 2.0f; }
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    void SetMinMax(Vector3 lo, Vector3 hi) {
        extents = (hi - lo) * 0.5f;
        center = lo + extents;
    }

    // Points on the faces are inside.
    bool Contains(Vector3 p) const {
        Vector3 lo = min();
        Vector3 hi = max();
        return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
    }
    void Encapsulate(Vector3 point) { SetMinMax(Vector3::Min(min(), point), Vector3::Max(max(), point)); }
    void Encapsulate(const Bounds& other) {
        SetMinMax(Vector3::Min(min(), other.min()), Vector3::Max(max(), other.max()));
    }

    // Distance along the ray to where it enters the box; 0 when the origin is
    // inside, nothing when it misses.
    std::optional<float> IntersectRay(const Ray& ray) const;
};

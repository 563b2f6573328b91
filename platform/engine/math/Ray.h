#pragma once

#include "platform/engine/math/Vector3.h"

// A half-line; the direction is kept at unit length so distances along the
// ray are world units.
struct Ray {
    Vector3 origin;
    Vector3 direction = Vector3::Forward();

    Ray() = default;
    Ray(Vector3 origin, Vector3 direction) : origin(origin), direction(direction.Normalized()) {}

    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

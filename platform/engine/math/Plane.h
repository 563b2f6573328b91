#pragma once

#include "platform/engine/math/Ray.h"
#include "platform/engine/math/Vector3.h"

#include <cmath>
#include <optional>

// The points p with Dot(normal, p) + distance == 0; normal has unit length.
struct Plane {
    Vector3 normal = Vector3::Up();
    float distance = 0.0f;

    void SetNormalAndPosition(Vector3 inNormal, Vector3 point) {
        normal = inNormal.Normalized();
        distance = -Vector3::Dot(normal, point);
    }
    // Positive on the side the normal points to.
    float GetDistanceToPoint(Vector3 point) const { return Vector3::Dot(normal, point) + distance; }
    bool GetSide(Vector3 point) const { return GetDistanceToPoint(point) > 0.0f; }
    Vector3 ClosestPointOnPlane(Vector3 point) const { return point - normal * GetDistanceToPoint(point); }

    // Distance along the ray to the plane; nothing when the ray runs parallel
    // to it or the plane lies behind the origin.
    std::optional<float> Raycast(const Ray& ray) const {
        float along = Vector3::Dot(ray.direction, normal);
        if (std::fabs(along) < 1e-6f) {
            return std::nullopt;
        }
        float enter = -GetDistanceToPoint(ray.origin) / along;
        if (enter < 0.0f) {
            return std::nullopt;
        }
        return enter;
    }
};

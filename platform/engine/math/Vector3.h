/*
 * Carries 3D points and directions for the matrix, quaternion, plane and ray code, which takes its
 * lengths, projections and perpendiculars from here. Vectors are passed and returned by copy, and
 * of the methods only the compound assignments modify their object. Normalized() answers a
 * near-zero input with exactly Zero(), which callers such as Quaternion::LookRotation() detect
 * with the exact operator==. The axis constants and Cross() share one handedness, and the rotation
 * code depends on both.
 */
#pragma once

#include "platform/engine/math/Mathf.h"
#include "platform/engine/math/Vector2.h"

#include <cmath>

// A point or direction in the left-handed, y-up world: x right, y up, z forward.
struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    static constexpr Vector3 Zero() { return {0.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 One() { return {1.0f, 1.0f, 1.0f}; }
    static constexpr Vector3 Up() { return {0.0f, 1.0f, 0.0f}; }
    static constexpr Vector3 Down() { return {0.0f, -1.0f, 0.0f}; }
    static constexpr Vector3 Left() { return {-1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 Right() { return {1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 Forward() { return {0.0f, 0.0f, 1.0f}; }
    static constexpr Vector3 Back() { return {0.0f, 0.0f, -1.0f}; }

    // z is 0 when coming from 2D and dropped when going back.
    static constexpr Vector3 FromVector2(Vector2 v) { return {v.x, v.y, 0.0f}; }
    constexpr Vector2 ToVector2() const { return {x, y}; }

    float SqrMagnitude() const { return x * x + y * y + z * z; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    // Unit length; vectors shorter than 1e-5 become zero rather than noise.
    Vector3 Normalized() const {
        float m = Magnitude();
        // A NaN length fails this comparison too and gives zero.
        return m > 1e-5f ? Vector3{x / m, y / m, z / m} : Zero();
    }

    Vector3& operator+=(Vector3 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vector3& operator-=(Vector3 o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    Vector3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    friend Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend Vector3 operator-(Vector3 a) { return {-a.x, -a.y, -a.z}; }
    friend Vector3 operator*(Vector3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend Vector3 operator*(float s, Vector3 a) { return {a.x * s, a.y * s, a.z * s}; }
    friend Vector3 operator/(Vector3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
    friend bool operator==(Vector3 a, Vector3 b) = default;

    // With a unit b this is the signed length of a along b, which is how Plane measures distance
    // along its normal.
    static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Cross(Right, Up) == Forward: the left-hand rule in this world.
    static Vector3 Cross(Vector3 a, Vector3 b) {
        // Parallel or zero inputs give zero, which LookRotation() checks before normalising;
        // swapping a and b flips the sign. For (1, 0, 0) and (0, 1, 0) only the last component
        // survives: 1 * 1 - 0 * 0 = 1.
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }
    // A t outside [0, 1] extrapolates: between x = 0 and x = 10, t = 1.5 gives 15.
    static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
    static Vector3 Lerp(Vector3 a, Vector3 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
    static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static Vector3 Min(Vector3 a, Vector3 b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
    }
    static Vector3 Max(Vector3 a, Vector3 b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
    }
    static Vector3 ClampMagnitude(Vector3 v, float maxLength) {
        // Comparing squares spares short vectors the square root; it relies on maxLength being
        // zero or more.
        return v.SqrMagnitude() > maxLength * maxLength ? v.Normalized() * maxLength : v;
    }
    static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
        Vector3 delta = target - current;
        float distance = delta.Magnitude();
        // Returning target itself lands on it exactly, with no overshoot and no rounding error
        // left over.
        if (distance <= maxDistanceDelta || distance == 0.0f) {
            return target;
        }
        // From the origin to (0, 3, 4) with a step of 2: the distance is 5, the unit direction (0,
        // 0.6, 0.8) and the result (0, 1.2, 1.6).
        return current + delta / distance * maxDistanceDelta;
    }
    // Unsigned angle between the directions, in degrees [0, 180].
    static float Angle(Vector3 from, Vector3 to) {
        // The root of the product equals the product of both lengths, with one square root in
        // place of two.
        float denominator = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
        if (denominator < 1e-15f) {
            return 0.0f;
        }
        // Rounding can push the ratio just past 1 or -1, where acos returns NaN, so it is clamped
        // first.
        return std::acos(Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f)) * Mathf::Rad2Deg;
    }
};

/*
 * Puts four components through much the same arithmetic as Vector3, with w treated like the
 * others: it counts in lengths, dot products, scaling and blends. Matrix4x4 multiplies a column of
 * this type, and there w weights the translation, so 1 moves a point and 0 leaves a direction
 * unmoved. The perspective divide is not done here; Matrix4x4::MultiplyPoint() divides by w
 * itself.
 */
#pragma once

#include "platform/engine/math/Mathf.h"
#include "platform/engine/math/Vector3.h"

#include <cmath>

// A homogeneous point (w = 1) or direction (w = 0), or four packed values.
struct Vector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    // Zero by default, so a vector braced from three values acts as a direction under a matrix.
    float w = 0.0f;

    static constexpr Vector4 Zero() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
    static constexpr Vector4 One() { return {1.0f, 1.0f, 1.0f, 1.0f}; }

    static constexpr Vector4 FromVector3(Vector3 v, float w) { return {v.x, v.y, v.z, w}; }
    // Drops w without dividing by it; a projected point needs its divide first.
    constexpr Vector3 ToVector3() const { return {x, y, z}; }

    float SqrMagnitude() const { return x * x + y * y + z * z + w * w; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    Vector4 Normalized() const {
        float m = Magnitude();
        // w is part of the length: (3, 0, 0, 4) has length 5 and becomes (0.6, 0, 0, 0.8).
        return m > 1e-5f ? Vector4{x / m, y / m, z / m, w / m} : Zero();
    }

    Vector4& operator+=(Vector4 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        w += o.w;
        return *this;
    }
    Vector4& operator-=(Vector4 o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        w -= o.w;
        return *this;
    }
    Vector4& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        w *= s;
        return *this;
    }
    friend Vector4 operator+(Vector4 a, Vector4 b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
    // Subtracting two points cancels w, 1 - 1 = 0, which leaves a direction.
    friend Vector4 operator-(Vector4 a, Vector4 b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
    friend Vector4 operator-(Vector4 a) { return {-a.x, -a.y, -a.z, -a.w}; }
    friend Vector4 operator*(Vector4 a, float s) { return {a.x * s, a.y * s, a.z * s, a.w * s}; }
    friend Vector4 operator*(float s, Vector4 a) { return {a.x * s, a.y * s, a.z * s, a.w * s}; }
    friend Vector4 operator/(Vector4 a, float s) { return {a.x / s, a.y / s, a.z / s, a.w / s}; }
    friend bool operator==(Vector4 a, Vector4 b) = default;

    // With a plane packed as (normal, distance) and a point as (p, 1), this is the same sum as
    // Plane::GetDistanceToPoint().
    static float Dot(Vector4 a, Vector4 b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    static float Distance(Vector4 a, Vector4 b) { return (a - b).Magnitude(); }
    // Two points blend to a point: w stays 1 + (1 - 1) * t = 1.
    static Vector4 LerpUnclamped(Vector4 a, Vector4 b, float t) { return a + (b - a) * t; }
    static Vector4 Lerp(Vector4 a, Vector4 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
    static Vector4 Scale(Vector4 a, Vector4 b) { return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w}; }
    static Vector4 Min(Vector4 a, Vector4 b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z), Mathf::Min(a.w, b.w)};
    }
    static Vector4 Max(Vector4 a, Vector4 b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z), Mathf::Max(a.w, b.w)};
    }
    static Vector4 MoveTowards(Vector4 current, Vector4 target, float maxDistanceDelta) {
        Vector4 delta = target - current;
        float distance = delta.Magnitude();
        // The distance includes w, so vectors that differ only in w still take steps.
        if (distance <= maxDistanceDelta || distance == 0.0f) {
            return target;
        }
        return current + delta / distance * maxDistanceDelta;
    }
};

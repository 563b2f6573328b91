/*
 * Provides 2D vector arithmetic by value: operators and static helpers return new vectors, and of
 * the methods only the compound assignments change their object. The helpers build on one another,
 * Normalized() and Distance() on Magnitude(), Lerp() on LerpUnclamped() and SignedAngle() on
 * Angle(), so a change to a lower one reaches those above. Normalized(), MoveTowards() and Angle()
 * test for a vanishing length before they divide by it.
 */
#pragma once

#include "platform/engine/math/Mathf.h"

#include <cmath>

// A 2D point or direction; in screen and UI space x runs right and y up.
struct Vector2 {
    // Braced lists such as {1.0f, 0.0f} fill these in declaration order, so reordering them would
    // silently swap coordinates.
    float x = 0.0f;
    float y = 0.0f;

    static constexpr Vector2 Zero() { return {0.0f, 0.0f}; }
    static constexpr Vector2 One() { return {1.0f, 1.0f}; }
    static constexpr Vector2 Up() { return {0.0f, 1.0f}; }
    static constexpr Vector2 Down() { return {0.0f, -1.0f}; }
    static constexpr Vector2 Left() { return {-1.0f, 0.0f}; }
    static constexpr Vector2 Right() { return {1.0f, 0.0f}; }

    // Skips the square root; compare it with a squared limit, as ClampMagnitude() does.
    float SqrMagnitude() const { return x * x + y * y; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    // Unit length; vectors shorter than 1e-5 become zero rather than noise.
    Vector2 Normalized() const {
        float m = Magnitude();
        return m > 1e-5f ? Vector2{x / m, y / m} : Zero();
    }

    Vector2& operator+=(Vector2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vector2& operator-=(Vector2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Vector2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    friend Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
    friend Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
    friend Vector2 operator-(Vector2 a) { return {-a.x, -a.y}; }
    friend Vector2 operator*(Vector2 a, float s) { return {a.x * s, a.y * s}; }
    friend Vector2 operator*(float s, Vector2 a) { return {a.x * s, a.y * s}; }
    friend Vector2 operator/(Vector2 a, float s) { return {a.x / s, a.y / s}; }
    // Exact per component, with no tolerance, so computed values may differ by rounding.
    friend bool operator==(Vector2 a, Vector2 b) = default;

    static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).Magnitude(); }
    static Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
    static Vector2 Lerp(Vector2 a, Vector2 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
    static Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    // Per component, so the result can be neither input: (1, 5) and (3, 2) give (1, 2).
    static Vector2 Min(Vector2 a, Vector2 b) { return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)}; }
    static Vector2 Max(Vector2 a, Vector2 b) { return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)}; }
    static Vector2 ClampMagnitude(Vector2 v, float maxLength) {
        // For (3, 4) and maxLength 2: 25 > 4, so (0.6, 0.8) * 2 = (1.2, 1.6).
        return v.SqrMagnitude() > maxLength * maxLength ? v.Normalized() * maxLength : v;
    }
    static Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta) {
        Vector2 delta = target - current;
        float distance = delta.Magnitude();
        // The zero test matters when maxDistanceDelta is negative: without it, equal points would
        // divide by zero.
        if (distance <= maxDistanceDelta || distance == 0.0f) {
            return target;
        }
        return current + delta / distance * maxDistanceDelta;
    }
    // Unsigned angle between the directions, in degrees [0, 180].
    static float Angle(Vector2 from, Vector2 to) {
        float denominator = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
        if (denominator < 1e-15f) {
            return 0.0f;
        }
        return std::acos(Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f)) * Mathf::Rad2Deg;
    }
    // Positive when turning from `from` to `to` goes counter-clockwise (x towards y).
    static float SignedAngle(Vector2 from, Vector2 to) {
        // From (1, 0) to (0, 1) the cross term is 1 * 1 - 0 * 0 = 1, so the result is +90.
        return Angle(from, to) * Mathf::Sign(from.x * to.y - from.y * to.x);
    }
};

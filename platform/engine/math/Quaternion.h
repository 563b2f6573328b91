#pragma once

#include "platform/engine/math/Mathf.h"
#include "platform/engine/math/Vector3.h"

#include <cmath>

// A rotation as a unit quaternion. Positive angles turn clockwise when seen
// from the positive end of the axis looking at the origin (left-handed):
// +90 about y takes Forward to Right, +90 about x takes Forward to Down,
// +90 about z takes Right to Up. All angles are degrees.
struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    static constexpr Quaternion Identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }

    // Applies z first, then x, then y (q = qy * qx * qz).
    static Quaternion Euler(float xDegrees, float yDegrees, float zDegrees);
    static Quaternion Euler(Vector3 degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
    // The angles that Euler() turns back into this rotation, each in [0, 360).
    // At x = 90 or 270 only y - z (or y + z) is defined; z is then 0.
    Vector3 EulerAngles() const;

    // Identity for a zero axis.
    static Quaternion AngleAxis(float degrees, Vector3 axis);
    // Turns Forward onto forward and Up as close to up as possible; Identity for
    // a zero forward, the shortest turn from Forward when up is parallel to it.
    static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::Up());
    // The shortest turn taking from onto to.
    static Quaternion FromToRotation(Vector3 from, Vector3 to);
    // The rotation of an orthonormal basis given by its columns.
    static Quaternion FromBasis(Vector3 right, Vector3 up, Vector3 forward);

    static float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    // Smallest turn between the rotations, in degrees [0, 180].
    static float Angle(Quaternion a, Quaternion b) {
        float dot = Mathf::Min(std::fabs(Dot(a, b)), 1.0f);
        return dot > 1.0f - 1e-6f ? 0.0f : 2.0f * std::acos(dot) * Mathf::Rad2Deg;
    }

    Quaternion Normalized() const {
        float m = std::sqrt(Dot(*this, *this));
        return m > 1e-5f ? Quaternion{x / m, y / m, z / m, w / m} : Identity();
    }
    static Quaternion Inverse(Quaternion q) {
        float n = Dot(q, q);
        return n > 0.0f ? Quaternion{-q.x / n, -q.y / n, -q.z / n, q.w / n} : Identity();
    }

    // Normalised linear blend along the shorter way; cheaper than Slerp, uneven speed.
    static Quaternion Lerp(Quaternion a, Quaternion b, float t) {
        t = Mathf::Clamp01(t);
        float sign = Dot(a, b) < 0.0f ? -1.0f : 1.0f;
        return Quaternion{a.x + (sign * b.x - a.x) * t, a.y + (sign * b.y - a.y) * t,
                          a.z + (sign * b.z - a.z) * t, a.w + (sign * b.w - a.w) * t}
            .Normalized();
    }
    static Quaternion Slerp(Quaternion a, Quaternion b, float t) {
        return SlerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    static Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t);
    // Turns from towards to by at most maxDegrees, never past to.
    static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
        float angle = Angle(from, to);
        if (angle == 0.0f) {
            return to;
        }
        return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegrees / angle));
    }

    // a * b applies b first, then a.
    friend Quaternion operator*(Quaternion a, Quaternion b) {
        return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
                a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
    }
    friend Vector3 operator*(Quaternion q, Vector3 v) {
        Vector3 u{q.x, q.y, q.z};
        Vector3 t = Vector3::Cross(u, v) * 2.0f;
        return v + t * q.w + Vector3::Cross(u, t);
    }
    // The same rotation within float precision. q and -q, which turn alike,
    // compare unequal, as only a dot product close to 1 counts.
    friend bool operator==(Quaternion a, Quaternion b) { return Dot(a, b) > 1.0f - 1e-6f; }
};

#include "platform/engine/math/Quaternion.h"

namespace {

// Wraps into [0, 360) without letting float rounding produce 360 itself.
float WrapDegrees(double degrees) {
    double wrapped = std::fmod(degrees, 360.0);
    if (wrapped < 0.0) {
        wrapped += 360.0;
    }
    float result = static_cast<float>(wrapped);
    return result >= 360.0f ? 0.0f : result;
}

} // namespace

Quaternion Quaternion::Euler(float xDegrees, float yDegrees, float zDegrees) {
    return AngleAxis(yDegrees, Vector3::Up()) * AngleAxis(xDegrees, Vector3::Right()) *
           AngleAxis(zDegrees, Vector3::Forward());
}

Vector3 Quaternion::EulerAngles() const {
    // For q = qy * qx * qz, with half angles and s = (y + z) / 2, d = (y - z) / 2:
    //   (w + x, y - z) = A (cos d, sin d)    A = cos(x/2) + sin(x/2)
    //   (w - x, y + z) = B (cos s, sin s)    B = cos(x/2) - sin(x/2)
    // so sin x = (A^2 - B^2) / 2 and cos x = A B. Reading y and z from d and s
    // keeps them exact near x = 90 or 270, where the matrix entries they would
    // otherwise come from shrink to rounding noise. Doubles for the same reason.
    double qx = x, qy = y, qz = z, qw = w;
    double a2 = (qw + qx) * (qw + qx) + (qy - qz) * (qy - qz);
    double b2 = (qw - qx) * (qw - qx) + (qy + qz) * (qy + qz);
    double ax = std::atan2((a2 - b2) * 0.5, std::sqrt(a2 * b2));
    double d = std::atan2(qy - qz, qw + qx);
    double s = std::atan2(qy + qz, qw - qx);
    double ay = s + d;
    double az = s - d;
    // At the gimbal edge only y - z (x = 90) or y + z (x = 270) is defined;
    // all of it goes to y.
    constexpr double gimbal = 1e-10;
    if (b2 < gimbal) {
        ay = 2.0 * d;
        az = 0.0;
    } else if (a2 < gimbal) {
        ay = 2.0 * s;
        az = 0.0;
    }
    constexpr double toDegrees = 180.0 / 3.14159265358979323846;
    return {WrapDegrees(ax * toDegrees), WrapDegrees(ay * toDegrees), WrapDegrees(az * toDegrees)};
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    Vector3 unit = axis.Normalized();
    if (unit == Vector3::Zero()) {
        return Identity();
    }
    float half = degrees * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(half);
    return {unit.x * s, unit.y * s, unit.z * s, std::cos(half)};
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    Vector3 f = forward.Normalized();
    if (f == Vector3::Zero()) {
        return Identity();
    }
    Vector3 right = Vector3::Cross(up, f);
    if (right.SqrMagnitude() < 1e-12f) {
        return FromToRotation(Vector3::Forward(), f);
    }
    right = right.Normalized();
    return FromBasis(right, Vector3::Cross(f, right), f);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    Vector3 a = from.Normalized();
    Vector3 b = to.Normalized();
    if (a == Vector3::Zero() || b == Vector3::Zero()) {
        return Identity();
    }
    float dot = Vector3::Dot(a, b);
    if (dot < -1.0f + 1e-6f) {
        // Opposite directions: any perpendicular axis does; prefer one in the x-z plane.
        Vector3 axis = Vector3::Cross(Vector3::Up(), a);
        if (axis.SqrMagnitude() < 1e-12f) {
            axis = Vector3::Cross(Vector3::Right(), a);
        }
        return AngleAxis(180.0f, axis);
    }
    Vector3 c = Vector3::Cross(a, b);
    return Quaternion{c.x, c.y, c.z, 1.0f + dot}.Normalized();
}

Quaternion Quaternion::FromBasis(Vector3 right, Vector3 up, Vector3 forward) {
    float m00 = right.x, m01 = up.x, m02 = forward.x;
    float m10 = right.y, m11 = up.y, m12 = forward.y;
    float m20 = right.z, m21 = up.z, m22 = forward.z;
    // Take the largest of the four candidate terms to stay away from dividing by ~0.
    float trace = m00 + m11 + m22;
    Quaternion q;
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
    float dot = Dot(a, b);
    if (dot < 0.0f) {
        // The shorter of the two arcs that reach the same rotation.
        b = {-b.x, -b.y, -b.z, -b.w};
        dot = -dot;
    }
    float wa = 1.0f - t;
    float wb = t;
    if (dot < 0.9995f) {
        float theta = std::acos(dot);
        float sinTheta = std::sin(theta);
        wa = std::sin((1.0f - t) * theta) / sinTheta;
        wb = std::sin(t * theta) / sinTheta;
    }
    return Quaternion{wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, wa * a.w + wb * b.w}
        .Normalized();
}

#pragma once

#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Vector3.h"
#include "platform/engine/math/Vector4.h"

// A 4x4 transform, column-major as OpenGL takes it: element (row, column)
// is m[column * 4 + row], and the translation sits in m[12..14].
struct Matrix4x4 {
    float m[16] = {};

    float& operator()(int row, int column) { return m[column * 4 + row]; }
    float operator()(int row, int column) const { return m[column * 4 + row]; }

    static constexpr Matrix4x4 Identity() { return {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}; }
    // Scales first, then rotates, then translates.
    static Matrix4x4 TRS(Vector3 position, Quaternion rotation, Vector3 scale);
    // The placement of an object at from that faces to with up as its up
    // side (an object-to-world transform); a camera's view matrix is its Inverse().
    static Matrix4x4 LookAt(Vector3 from, Vector3 to, Vector3 up);
    // Projections of a view looking along +z, into OpenGL clip space: the near
    // plane goes to z = -1 and the far plane to z = +1. fovDegrees is vertical.
    static Matrix4x4 Perspective(float fovDegrees, float aspect, float near, float far);
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float near, float far);

    // The zero matrix when this one cannot be inverted.
    Matrix4x4 Inverse() const;
    Matrix4x4 Transpose() const {
        Matrix4x4 t;
        for (int row = 0; row < 4; ++row) {
            for (int column = 0; column < 4; ++column) {
                t(column, row) = (*this)(row, column);
            }
        }
        return t;
    }
    Vector3 GetPosition() const { return {m[12], m[13], m[14]}; }
    // The rotation of the upper 3x3 part with its scale divided out.
    Quaternion Rotation() const;

    // With the perspective divide, for projections.
    Vector3 MultiplyPoint(Vector3 p) const {
        Vector4 r = *this * Vector4{p.x, p.y, p.z, 1.0f};
        return r.w != 0.0f ? Vector3{r.x / r.w, r.y / r.w, r.z / r.w} : r.ToVector3();
    }
    // Without it, for placements: faster, and exact for affine matrices.
    Vector3 MultiplyPoint3x4(Vector3 p) const {
        return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
    }
    // Ignores the translation.
    Vector3 MultiplyVector(Vector3 v) const {
        return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
                m[2] * v.x + m[6] * v.y + m[10] * v.z};
    }

    friend Vector4 operator*(const Matrix4x4& a, Vector4 v) {
        return {a.m[0] * v.x + a.m[4] * v.y + a.m[8] * v.z + a.m[12] * v.w,
                a.m[1] * v.x + a.m[5] * v.y + a.m[9] * v.z + a.m[13] * v.w,
                a.m[2] * v.x + a.m[6] * v.y + a.m[10] * v.z + a.m[14] * v.w,
                a.m[3] * v.x + a.m[7] * v.y + a.m[11] * v.z + a.m[15] * v.w};
    }
    // a * b applies b first, then a.
    friend Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
        Matrix4x4 r;
        for (int column = 0; column < 4; ++column) {
            for (int row = 0; row < 4; ++row) {
                r(row, column) = a(row, 0) * b(0, column) + a(row, 1) * b(1, column) +
                                 a(row, 2) * b(2, column) + a(row, 3) * b(3, column);
            }
        }
        return r;
    }
    friend bool operator==(const Matrix4x4& a, const Matrix4x4& b) = default;
};

/*
 * Builds placement and projection matrices, inverts them and reads a rotation back. The array `m`
 * is laid out column by column, while the call operator takes row, then column. TRS writes the
 * scaled axes into the first three columns, and Rotation reads them from there.
 */
#include "platform/engine/math/Matrix4x4.h"

#include <cmath>

Matrix4x4 Matrix4x4::TRS(Vector3 position, Quaternion rotation, Vector3 scale) {
    Vector3 right = rotation * Vector3::Right() * scale.x;
    Vector3 up = rotation * Vector3::Up() * scale.y;
    Vector3 forward = rotation * Vector3::Forward() * scale.z;
    // Each group of four is a column: the three axes, then the position, which therefore lands in
    // elements 12 to 14.
    return {{right.x, right.y, right.z, 0.0f, up.x, up.y, up.z, 0.0f, forward.x, forward.y, forward.z, 0.0f,
             position.x, position.y, position.z, 1.0f}};
}

Matrix4x4 Matrix4x4::LookAt(Vector3 from, Vector3 to, Vector3 up) {
    // The result places an object at `from` facing `to`; it maps local to world space, so a view
    // matrix would be its inverse.
    return TRS(from, Quaternion::LookRotation(to - from, up), Vector3::One());
}

Matrix4x4 Matrix4x4::Perspective(float fovDegrees, float aspect, float near, float far) {
    float f = 1.0f / std::tan(fovDegrees * Mathf::Deg2Rad * 0.5f);
    float depth = far - near;
    Matrix4x4 p;
    p(0, 0) = f / aspect;
    p(1, 1) = f;
    // Together with the 1 in row 3, which copies z into w, this maps near to -1 and far to 1 after
    // the divide. With near 1 and far 3 the entries are 2 and -3: z = 1 gives -1 / 1, z = 3 gives
    // 3 / 3.
    p(2, 2) = (far + near) / depth;
    p(2, 3) = -2.0f * far * near / depth;
    p(3, 2) = 1.0f;
    return p;
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float near, float far) {
    Matrix4x4 o = Identity();
    o(0, 0) = 2.0f / (right - left);
    o(1, 1) = 2.0f / (top - bottom);
    o(2, 2) = 2.0f / (far - near);
    // The offset centres the range: left 0 and right 10 give scale 0.2 and offset -1, so 0 maps to
    // -1 and 10 to 1.
    o(0, 3) = -(right + left) / (right - left);
    o(1, 3) = -(top + bottom) / (top - bottom);
    o(2, 3) = -(far + near) / (far - near);
    return o;
}

Matrix4x4 Matrix4x4::Inverse() const {
    // Cofactor expansion over 2x2 minors of the upper and lower row pairs.
    const Matrix4x4& a = *this;
    // The s minors come from rows 0 and 1, the c minors from rows 2 and 3; the determinant and all
    // sixteen entries reuse them.
    float s0 = a(0, 0) * a(1, 1) - a(1, 0) * a(0, 1);
    float s1 = a(0, 0) * a(1, 2) - a(1, 0) * a(0, 2);
    float s2 = a(0, 0) * a(1, 3) - a(1, 0) * a(0, 3);
    float s3 = a(0, 1) * a(1, 2) - a(1, 1) * a(0, 2);
    float s4 = a(0, 1) * a(1, 3) - a(1, 1) * a(0, 3);
    float s5 = a(0, 2) * a(1, 3) - a(1, 2) * a(0, 3);
    float c5 = a(2, 2) * a(3, 3) - a(3, 2) * a(2, 3);
    float c4 = a(2, 1) * a(3, 3) - a(3, 1) * a(2, 3);
    float c3 = a(2, 1) * a(3, 2) - a(3, 1) * a(2, 2);
    float c2 = a(2, 0) * a(3, 3) - a(3, 0) * a(2, 3);
    float c1 = a(2, 0) * a(3, 2) - a(3, 0) * a(2, 2);
    float c0 = a(2, 0) * a(3, 1) - a(3, 0) * a(2, 1);
    float det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
    // A singular matrix, such as one with a zero scale axis, or an overflowed determinant returns
    // a default-constructed matrix instead of dividing.
    if (det == 0.0f || !std::isfinite(det)) {
        return {};
    }
    float k = 1.0f / det;
    Matrix4x4 r;
    r(0, 0) = (a(1, 1) * c5 - a(1, 2) * c4 + a(1, 3) * c3) * k;
    r(0, 1) = (-a(0, 1) * c5 + a(0, 2) * c4 - a(0, 3) * c3) * k;
    r(0, 2) = (a(3, 1) * s5 - a(3, 2) * s4 + a(3, 3) * s3) * k;
    r(0, 3) = (-a(2, 1) * s5 + a(2, 2) * s4 - a(2, 3) * s3) * k;
    r(1, 0) = (-a(1, 0) * c5 + a(1, 2) * c2 - a(1, 3) * c1) * k;
    r(1, 1) = (a(0, 0) * c5 - a(0, 2) * c2 + a(0, 3) * c1) * k;
    r(1, 2) = (-a(3, 0) * s5 + a(3, 2) * s2 - a(3, 3) * s1) * k;
    r(1, 3) = (a(2, 0) * s5 - a(2, 2) * s2 + a(2, 3) * s1) * k;
    r(2, 0) = (a(1, 0) * c4 - a(1, 1) * c2 + a(1, 3) * c0) * k;
    r(2, 1) = (-a(0, 0) * c4 + a(0, 1) * c2 - a(0, 3) * c0) * k;
    r(2, 2) = (a(3, 0) * s4 - a(3, 1) * s2 + a(3, 3) * s0) * k;
    r(2, 3) = (-a(2, 0) * s4 + a(2, 1) * s2 - a(2, 3) * s0) * k;
    r(3, 0) = (-a(1, 0) * c3 + a(1, 1) * c1 - a(1, 2) * c0) * k;
    r(3, 1) = (a(0, 0) * c3 - a(0, 1) * c1 + a(0, 2) * c0) * k;
    r(3, 2) = (-a(3, 0) * s3 + a(3, 1) * s1 - a(3, 2) * s0) * k;
    r(3, 3) = (a(2, 0) * s3 - a(2, 1) * s1 + a(2, 2) * s0) * k;
    return r;
}

Quaternion Matrix4x4::Rotation() const {
    // Normalizing each column removes the scale that TRS multiplied in, leaving plain directions
    // for FromBasis.
    Vector3 right = Vector3{m[0], m[1], m[2]}.Normalized();
    Vector3 up = Vector3{m[4], m[5], m[6]}.Normalized();
    Vector3 forward = Vector3{m[8], m[9], m[10]}.Normalized();
    return Quaternion::FromBasis(right, up, forward);
}

#pragma once

#include "platform/engine/math/Bounds.h"
#include "platform/engine/math/Matrix4x4.h"

// The axis-aligned box around a local box placed by `localToWorld` (its eight
// corners transformed), as renderers and colliders report their world extent.
inline Bounds TransformBounds(const Matrix4x4& localToWorld, const Bounds& local) {
    const Vector3 lo = local.min();
    const Vector3 hi = local.max();
    Bounds out;
    for (int corner = 0; corner < 8; ++corner) {
        const Vector3 p{corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z};
        const Vector3 w = localToWorld.MultiplyPoint3x4(p);
        if (corner == 0) {
            out.SetMinMax(w, w);
        } else {
            out.Encapsulate(w);
        }
    }
    return out;
}

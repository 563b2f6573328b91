#pragma once

#include "platform/engine/math/Vector3.h"

class Collider;
class Rigidbody;
class Transform;

// Where a physics ray met a collider. Valid until the collider is destroyed.
struct RaycastHit {
    Collider* collider = nullptr;
    Vector3 point;
    Vector3 normal;
    // World units from the ray's origin.
    float distance = 0;

    Transform* transform() const;
    Rigidbody* rigidbody() const;
};

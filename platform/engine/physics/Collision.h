#pragma once

#include <vector>

#include "platform/engine/math/Vector3.h"

class Collider;
class Rigidbody;
class SceneObject;
class Transform;

struct ContactPoint {
    Vector3 point;
    // Points away from the other collider, towards this one.
    Vector3 normal;
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
    // Negative while the shapes overlap: minus the depth.
    float separation = 0;
};

// A collision contact as the receiving side sees it: everything names the other
// side. The pointers are valid during the call only.
struct Collision {
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    SceneObject* gameObject = nullptr;
    Transform* transform = nullptr;
    // Empty when the contact ends.
    std::vector<ContactPoint> contacts;
    // The other side's velocity relative to this one's.
    Vector3 relativeVelocity;
};

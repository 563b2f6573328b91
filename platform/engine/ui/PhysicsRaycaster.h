#pragma once

#include "platform/engine/math/Vector2.h"

class SceneObject;

// Picks the front-most collider under a screen point for the event system,
// which asks only when no UI element is under the point. Implemented by the
// physics layer for the main camera as a component; the event system uses
// every live, active and enabled component that implements it and takes the
// nearest hit.
class PhysicsRaycaster {
  public:
    virtual ~PhysicsRaycaster() = default;
    // The collider's object and the distance along the camera ray in world units.
    virtual bool Raycast(Vector2 screenPoint, SceneObject*& hit, float& distance) = 0;
};

#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/ui/PhysicsRaycaster.h"

template <class T> class TypeBuilder;

class Camera;

// Lets the event system pick colliders: a ray from the camera through the
// screen point, over the camera's drawn range and culling mask. The camera is
// the one on this object when it is active and enabled, else the main camera.
class CameraPhysicsRaycaster : public Behaviour, public PhysicsRaycaster {
  public:
    static void Describe(TypeBuilder<CameraPhysicsRaycaster>& b);

    bool Raycast(Vector2 screenPoint, SceneObject*& hit, float& distance) override;

  private:
    Camera* EventCamera() const;
};

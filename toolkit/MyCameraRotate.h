#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/registry/TypeBuilder.h"

class SceneObject;

// Circles its own object (a camera) about the world up axis through `target`.
class MyCameraRotate : public Behaviour {
  public:
    Ref<SceneObject> target;
    float RotationSpeed = 100; // degrees per second

    static void Describe(TypeBuilder<MyCameraRotate>& b);

    void Update() override;
};

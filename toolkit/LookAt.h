#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/registry/TypeBuilder.h"

class SceneObject;

// Faces the content utility's camera every frame, after motion.
class LookAt : public Behaviour {
  public:
    static void Describe(TypeBuilder<LookAt>& b);
    void LateUpdate() override;
};

// Turns smoothly about the vertical so that its back faces the camera (a
// label's text then reads from the camera).
class LookAtForward : public Behaviour {
  public:
    float damping = 5;
    static void Describe(TypeBuilder<LookAtForward>& b);
    void LateUpdate() override;
};

// Faces `target` once, when created.
class LookAtTarget : public Behaviour {
  public:
    Ref<SceneObject> target;
    static void Describe(TypeBuilder<LookAtTarget>& b);
    void Awake() override;
};

namespace KaltrixMultiplayer {
class LookAtForward : public ::LookAtForward {
  public:
    static void Describe(TypeBuilder<LookAtForward>& b);
};
} // namespace KaltrixMultiplayer

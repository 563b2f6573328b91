#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/math/Vector3.h"
#include "platform/engine/registry/TypeBuilder.h"

class Camera;
class Rigidbody;
class SceneObject;

// Follows `target` from behind and above, easing its yaw and height, every physics step.
class SmoothFallowCSharp : public Behaviour {
  public:
    Ref<SceneObject> target;
    float distance = 10;
    float height = 5;
    float heightDamping = 2;
    float rotationDamping = 3;
    static void Describe(TypeBuilder<SmoothFallowCSharp>& b);
    void FixedUpdate() override;
};

// Clones `cloud` beside itself now and then: first after 3 to 5 s, then every
// 10 to 11 s (whole seconds, drawn once); each clone goes after 10 s.
class ObjectInstantiate : public Behaviour {
  public:
    Ref<SceneObject> cloud;
    Ref<SceneObject> clud; // the last clone
    static void Describe(TypeBuilder<ObjectInstantiate>& b);
    void Start() override;
    void Instantiate();
};

// Drifts in a random direction at `speed`, and takes a new one at each collision.
class AtomRandomMovement : public Behaviour {
  public:
    float speed = 2;
    Ref<Rigidbody> rb;
    Vector3 direction;
    static void Describe(TypeBuilder<AtomRandomMovement>& b);
    void Start() override;
    void OnCollisionEnter(const Collision& collision) override;

  private:
    static Vector3 RandomDirection();
};

// For lessons seen from inside a model: logs when the camera turns out of the view range.
class InsideGameHelper : public Behaviour {
  public:
    Ref<Camera> cam;
    static void Describe(TypeBuilder<InsideGameHelper>& b);
    void Start() override;
    void Update() override;
};

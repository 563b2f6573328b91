#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/math/Vector3.h"

template <class T> class TypeBuilder;

class Rigidbody;
class SceneObject;

// Ignition when the countdown ends, lift-off three seconds later: from then on every physics
// step pushes the rocket's body up once more (so it keeps speeding up) and rolls it slowly.
class RocketLaunchManager : public Behaviour {
  public:
    static void Describe(TypeBuilder<RocketLaunchManager>& b);

    Ref<SceneObject> eginitionStartParticle;
    Ref<SceneObject> _rocketSupporterNoseParticle1;
    Ref<SceneObject> _rocketSupporterNoseParticle2;
    Ref<SceneObject> _rocketSupporterNoseParticle_Middle;
    Ref<Rigidbody> _rocketBodyRigidBody; // optional: without one the rocket stays on the pad

    Vector3 Direction;     // impulse per physics step
    Vector3 RotationAngle; // degrees per second
    bool RocketLaunch = false;

    void OnEnable() override;
    void Start() override;
    void FixedUpdate() override;
    void Update() override;

    void ChangeRocketLaunchStatus();
};

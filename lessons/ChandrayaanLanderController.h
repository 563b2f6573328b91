#pragma once

#include <optional>
#include <random>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/math/Vector3.h"

template <class T> class TypeBuilder;

class Animation;
class Joystick;
class ParticleEffectUtility;
class Rigidbody;
class SceneObject;

// The descending lander: pushed down every physics step in a direction drawn at the start,
// steered sideways by the on-screen joystick, slowed once the braking thruster fires. Where it
// touches decides the end, not how fast: the soft-landing zone is a success (the rover drives
// out), any other touch-down a crash.
class ChandrayaanLanderController : public Behaviour {
  public:
    static void Describe(TypeBuilder<ChandrayaanLanderController>& b);

    std::vector<Ref<SceneObject>> thrusterParticles;
    float thrust = 2;            // strength of the descent impulse
    float softLandingThrust = 1; // `thrust` after the thruster fires
    float softLandingDragValue = 0.1f;
    float softAngularDragValue = 0.05f;
    Vector3 _forceDirection;              // in the lander's own axes; drawn at the first frame
    Vector3 _rotationAngle;               // degrees per second
    Ref<SceneObject> thrusterActivatorUI; // optional fire-thruster control
    Ref<Animation> pragyaanRoverAnimation;
    Ref<Joystick> joystick;
    Ref<SceneObject> _landingPosition;
    float joystickSensitivityValue = 0.01f; // scene units per physics step at full deflection
    Ref<ParticleEffectUtility> _noseParticleEffectUtility;
    Ref<SceneObject> _landingParticles;
    Ref<SceneObject> gameOverUI;
    Ref<SceneObject> landingSuccessUI;

    Ref<Rigidbody> _rigidbody;
    bool thrusterActiveStatus = false; // consumed by the next physics step
    bool landerGroundedStatus = false; // stops all steering
    bool softLandingStatus = false;
    // The scene-wide gravity before the landing changed it, put back when the lesson ends.
    std::optional<Vector3> gravityBefore;

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnTriggerEnter(Collider& other) override;
    void OnCollisionEnter(const Collision& collision) override;
    void OnDestroy() override;

    void ActivateThruster();
    void EnableThrusterControlUI();
    void DisableThrusterControlUI();
    void SetLanderStaticPosition();
    void SoftLanding();
    void HardLanding();
    void EnableGravity();

  private:
    std::mt19937 random_{std::random_device{}()};
};

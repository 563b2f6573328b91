/*
 * Moves a lander by physics steps and turns its contacts into an ending. FixedUpdate pushes,
 * steers and rotates the body until landerGroundedStatus is set; ActivateThruster only raises a
 * flag, which the next step turns into braking values. Entering the zone sets softLandingStatus,
 * and the first collision schedules SetLanderStaticPosition, which reads that flag to decide
 * whether the crash panel follows. Most transitions are delayed calls, so the flags must hold the
 * state between them.
 */
#include "lessons/ChandrayaanLanderController.h"

#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/components/Animation.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Collision.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/registry/TypeBuilder.h"
#include "platform/engine/ui/Joystick.h"
#include "toolkit/ParticleEffectUtility.h"

namespace {
constexpr double kOfferThrusterAfter = 5;       // seconds after the first frame
constexpr double kHideThrusterAfterFiring = 2;  // seconds
constexpr double kHideThrusterAfterBraking = 5; // seconds after the braking step
constexpr double kSettleAfterContact = 1;       // seconds from the first collision to grounded
constexpr double kGravityAfterGrounded = 2.5;
constexpr double kCrashPanelAfterGrounded = 2;
constexpr double kSuccessAfterZone = 1;
constexpr float kPitchTolerance = 1; // degrees
// Degrees per second; the negative x lowers a positive pitch.
const Vector3 kBrakingRotation{-1, 0, 0};
const Vector3 kLandedGravity{0, -0.5f, 0};
} // namespace

void ChandrayaanLanderController::Awake() {
    // Stays null without a rigid body; the physics step and the collision handler then do nothing.
    _rigidbody.Reset(GetComponent<Rigidbody>());
}

void ChandrayaanLanderController::Start() {
    auto draw = [this](float low, float high) {
        return std::uniform_real_distribution<float>(low, high)(random_);
    };
    // Mostly downward, with a little sideways spread. A draw of (0, -0.5, 0) at the default thrust
    // of 2 gives an impulse of (0, -1, 0) on each step.
    _forceDirection = {draw(-0.06f, 0.06f), draw(-0.55f, -0.45f), draw(-0.1f, 0.01f)};
    InvokeDelayed("EnableThrusterControlUI", kOfferThrusterAfter, [this] { EnableThrusterControlUI(); });
}

void ChandrayaanLanderController::FixedUpdate() {
    Rigidbody* body = _rigidbody.Get();
    if (landerGroundedStatus || !body)
        return;
    // 1. Braking, once, on the step after the thruster fired.
    if (thrusterActiveStatus) {
        // Braking does not end the push: by default thrust falls from 2 to 1, while drag damps the
        // speed already gained.
        body->drag = softLandingDragValue;
        body->angularDrag = softAngularDragValue;
        _rotationAngle = kBrakingRotation;
        thrust = softLandingThrust;
        // Cleared so that the block runs once per firing; otherwise every step would schedule
        // another hide.
        thrusterActiveStatus = false;
        InvokeDelayed("DisableThrusterControlUI", kHideThrusterAfterBraking,
                      [this] { DisableThrusterControlUI(); });
    }
    // 2. Descent: one more push every step, so the lander keeps speeding up.
    body->AddRelativeForce(_forceDirection * thrust, ForceMode::Impulse);
    // 3. Steering.
    const Joystick* stick = joystick.Get();
    const float horizontal = stick ? stick->Horizontal() : 0.0f;
    const float vertical = stick ? stick->Vertical() : 0.0f;
    // The stick's vertical axis moves the lander along z, not up, and y passes through unchanged.
    // At the default sensitivity half deflection shifts it 0.005 units a step. Without a joystick
    // both inputs are zero.
    const Vector3 at = body->position();
    body->MovePosition(
        {at.x + horizontal * joystickSensitivityValue, at.y, at.z + vertical * joystickSensitivityValue});
    // 4. Attitude.
    const Quaternion rotation = body->rotation();
    // Turning stops once pitch is within the tolerance. At the braking rate of 1 degree per
    // second, a pitch of 10 degrees needs about 9 seconds if nothing else turns the body.
    if (rotation.EulerAngles().x > kPitchTolerance)
        body->MoveRotation(rotation * Quaternion::Euler(_rotationAngle * Time::FixedDeltaTime()));
}

void ChandrayaanLanderController::OnTriggerEnter(Collider& other) {
    // The zone is recognised by its object's name, so renaming that object would make every
    // touch-down a crash.
    if (other.Object().Name() != "SoftLandingArea")
        return;
    Log::Info("Successfully soft landed!");
    // Must be set before SetLanderStaticPosition runs, one second after first contact, or that
    // call schedules the crash panel.
    softLandingStatus = true;
    InvokeDelayed("SoftLanding", kSuccessAfterZone, [this] { SoftLanding(); });
}

// Two guards cover two phases: IsInvoking holds during the second between first touch and
// grounding, landerGroundedStatus from then on.
void ChandrayaanLanderController::OnCollisionEnter(const Collision&) {
    // Only the first touch counts: a bounce must not run the touch-down twice.
    if (!_rigidbody.Get() || landerGroundedStatus || IsInvoking("SetLanderStaticPosition"))
        return;
    InvokeDelayed("SetLanderStaticPosition", kSettleAfterContact, [this] { SetLanderStaticPosition(); });
}

void ChandrayaanLanderController::ActivateThruster() {
    for (const Ref<SceneObject>& flame : thrusterParticles)
        SetActive(flame, true);
    // Only a request: the body's values change in FixedUpdate, on the next physics step.
    thrusterActiveStatus = true;
    SetActive(_landingPosition, true);
    InvokeDelayed("DisableThrusterControlUI", kHideThrusterAfterFiring,
                  [this] { DisableThrusterControlUI(); });
}

void ChandrayaanLanderController::EnableThrusterControlUI() {
    SetActive(thrusterActivatorUI, true);
}

void ChandrayaanLanderController::DisableThrusterControlUI() {
    SceneObject* control = thrusterActivatorUI.Get();
    if (!control)
        return;
    control->SetActive(false);
    // The joystick takes the place of the hidden control. This may run from a timer set before
    // touch-down, so the grounded check keeps it from bringing the joystick back.
    if (Joystick* stick = joystick.Get())
        stick->Object().SetActive(!landerGroundedStatus);
}

// Ends the controlled descent and starts separate timers: gravity after 2.5 seconds and, if the
// zone was not entered, the crash panel after 2. Counted from first contact, that is 3.5 and 3
// seconds.
void ChandrayaanLanderController::SetLanderStaticPosition() {
    landerGroundedStatus = true;
    SetActive(_landingPosition, false);
    InvokeDelayed("EnableGravity", kGravityAfterGrounded, [this] { EnableGravity(); });
    if (ParticleEffectUtility* dust = _noseParticleEffectUtility.Get())
        dust->SetEnabled(true);
    SetActive(thrusterActivatorUI, false);
    if (Joystick* stick = joystick.Get())
        stick->Object().SetActive(false);
    SetActive(_landingParticles, true);
    if (!softLandingStatus)
        InvokeDelayed("HardLanding", kCrashPanelAfterGrounded, [this] { HardLanding(); });
}

// Timed from zone entry, not from grounding: if contact follows entry by 0.2 seconds, success
// shows at 1 second and grounding comes at 1.2.
void ChandrayaanLanderController::SoftLanding() {
    if (Animation* rover = pragyaanRoverAnimation.Get())
        rover->SetEnabled(true);
    SetActive(landingSuccessUI, true);
}

void ChandrayaanLanderController::HardLanding() {
    SetActive(gameOverUI, true);
}

void ChandrayaanLanderController::EnableGravity() {
    if (Rigidbody* body = _rigidbody.Get())
        body->useGravity = true;
    // Scene-wide: the Moon's gravity for whatever the lesson still moves. Only until the lesson ends,
    // though, or every later scene (a replay, another module) would fall as slowly.
    if (!gravityBefore)
        gravityBefore = Physics::Gravity();
    // The old value has to be saved before this line and only once; a later save would store the
    // lowered gravity, and OnDestroy would restore that.
    Physics::SetGravity(kLandedGravity);
}

void ChandrayaanLanderController::OnDestroy() {
    // Empty if the lesson ended before EnableGravity ran; the scene-wide value is then left alone.
    if (gravityBefore)
        Physics::SetGravity(*gravityBefore);
}

// The drawn direction and the state flags are left out, since the code sets them itself.
void ChandrayaanLanderController::Describe(TypeBuilder<ChandrayaanLanderController>& b) {
    b.ARCLASS_FIELD(ChandrayaanLanderController, thrusterParticles)
        .ARCLASS_FIELD(ChandrayaanLanderController, thrust)
        .ARCLASS_FIELD(ChandrayaanLanderController, softLandingThrust)
        .ARCLASS_FIELD(ChandrayaanLanderController, softLandingDragValue)
        .ARCLASS_FIELD(ChandrayaanLanderController, softAngularDragValue)
        .ARCLASS_FIELD(ChandrayaanLanderController, _rotationAngle)
        .ARCLASS_FIELD(ChandrayaanLanderController, thrusterActivatorUI)
        .ARCLASS_FIELD(ChandrayaanLanderController, pragyaanRoverAnimation)
        .ARCLASS_FIELD(ChandrayaanLanderController, joystick)
        .ARCLASS_FIELD(ChandrayaanLanderController, _landingPosition)
        .ARCLASS_FIELD(ChandrayaanLanderController, joystickSensitivityValue)
        .ARCLASS_FIELD(ChandrayaanLanderController, _noseParticleEffectUtility)
        .ARCLASS_FIELD(ChandrayaanLanderController, _landingParticles)
        .ARCLASS_FIELD(ChandrayaanLanderController, gameOverUI)
        .ARCLASS_FIELD(ChandrayaanLanderController, landingSuccessUI)
        .ARCLASS_OPERATION(ChandrayaanLanderController, ActivateThruster);
}

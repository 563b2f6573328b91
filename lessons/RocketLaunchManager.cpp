/*
 * Runs the launch from the shared countdown flag and one delayed call. Update watches the flag and
 * fires the ignition effects once, while Start schedules ChangeRocketLaunchStatus, which sets
 * RocketLaunch. FixedUpdate moves the body only when both flags are set, so the effects follow
 * frames and the forces follow physics steps.
 */
#include "lessons/RocketLaunchManager.h"

#include "lessons/CountDownManager.h"
#include "lessons/SpaceLessonSound.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/registry/TypeBuilder.h"

namespace {
constexpr std::size_t kIgnitionClip = 1;
constexpr std::size_t kFlightClip = 3;
constexpr double kLiftOffAfterCountdown = 3; // seconds
} // namespace

void RocketLaunchManager::OnEnable() {
    RocketLaunch = false;
}

void RocketLaunchManager::Start() {
    // Neither vector is listed in Describe; their values are set here, before the first push.
    Direction = {0, 1, 0};
    RotationAngle = {0, 0, -0.2f};
    // The delay is counted from Start, not from the moment the countdown flag is set: a
    // CountdownCompleteTime of 10 would give lift-off 13 seconds after Start.
    InvokeDelayed("ChangeRocketLaunchStatus",
                  CountDownManager::CountdownCompleteTime + kLiftOffAfterCountdown,
                  [this] { ChangeRocketLaunchStatus(); });
}

void RocketLaunchManager::FixedUpdate() {
    Rigidbody* body = _rocketBodyRigidBody.Get();
    if (!CountDownManager::hasCountdownCompleted || !RocketLaunch || !body)
        return;
    body->AddForce(Direction, ForceMode::Impulse);
    // Multiplying on the right turns the body about its own axes. With a fixed step of 0.02
    // seconds the roll is 0.2 * 0.02 = 0.004 degrees per step.
    body->MoveRotation(body->rotation() * Quaternion::Euler(RotationAngle * Time::FixedDeltaTime()));
}

void RocketLaunchManager::Update() {
    SceneObject* ignition = eginitionStartParticle.Get();
    // The ignition object's own active state is the once-only latch: the first pass activates it
    // and later frames return here. It has to start inactive, or neither the sound nor the nose
    // particles are started.
    if (!CountDownManager::hasCountdownCompleted || !ignition || ignition->ActiveSelf())
        return;
    ignition->SetActive(true);
    PlaySpaceLessonClip(kIgnitionClip);
    for (const Ref<SceneObject>* nose : {&_rocketSupporterNoseParticle1, &_rocketSupporterNoseParticle2,
                                         &_rocketSupporterNoseParticle_Middle})
        SetActive(*nose, true);
}

void RocketLaunchManager::ChangeRocketLaunchStatus() {
    RocketLaunch = true;
    // The flight clip loops, unlike the ignition clip, which is played once.
    PlaySpaceLessonClip(kFlightClip, true);
}

void RocketLaunchManager::Describe(TypeBuilder<RocketLaunchManager>& b) {
    b.ARCLASS_FIELD(RocketLaunchManager, eginitionStartParticle)
        .ARCLASS_FIELD(RocketLaunchManager, _rocketSupporterNoseParticle1)
        .ARCLASS_FIELD(RocketLaunchManager, _rocketSupporterNoseParticle2)
        .ARCLASS_FIELD(RocketLaunchManager, _rocketSupporterNoseParticle_Middle)
        .ARCLASS_FIELD(RocketLaunchManager, _rocketBodyRigidBody);
}

/*
 * Runs a rocket stage's separation as a chain of delayed calls. Start schedules
 * ChangeDetachedStatus, which sets RocketLaunch, switches the particle effects, schedules the
 * fades and the final hiding, and gives the part a Rigidbody. From then on FixedUpdate pushes and
 * turns that body at each physics step. Disabling the part cancels whatever is still pending.
 */
#include "lessons/DetachRocketParts.h"

#include "lessons/CountDownManager.h"
#include "lessons/SpaceLessonSound.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/components/ParticleSystem.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/registry/TypeBuilder.h"
#include "toolkit/MeshFadeByChangeMaterial.h"

namespace {
constexpr std::size_t kSeparationClip = 2;
constexpr float kPartDrag = 1;
constexpr float kPartMass = 20;

// The active faders at and below `object`.
std::vector<MeshFadeByChangeMaterial*> ActiveFaders(SceneObject& object) {
    std::vector<MeshFadeByChangeMaterial*> faders;
    for (MeshFadeByChangeMaterial* fader : object.GetComponentsInChildren<MeshFadeByChangeMaterial>()) {
        // Faders on inactive objects are left out, so an object must be active before this is
        // called.
        if (fader->IsActiveAndEnabled())
            faders.push_back(fader);
    }
    return faders;
}
} // namespace

void DetachRocketParts::OnEnable() {
    RocketLaunch = false;
}

void DetachRocketParts::Start() {
    // The delay is fixed when Start runs: with the defaults, 1 + 10 = 11 seconds.
    InvokeDelayed("ChangeDetachedStatus", _releaseWaitTime + CountDownManager::CountdownCompleteTime,
                  [this] { ChangeDetachedStatus(); });
}

void DetachRocketParts::FixedUpdate() {
    Rigidbody* body = _rigidbody.Get();
    if (!RocketLaunch || !body)
        return;
    // An impulse is divided by the mass but not scaled by the step time: at mass 20, a _direction
    // of length 20 adds 1 unit per second at every step.
    body->AddForce(_direction, ForceMode::Impulse);
    // Multiplying on the right turns the body about its own axes. An angle of 45 at speed 2 is 90
    // degrees a second, or 1.8 in a 0.02 s step.
    body->MoveRotation(body->rotation() *
                       Quaternion::Euler(_rotationAngle * Time::FixedDeltaTime() * _rotationSpeed));
}

void DetachRocketParts::OnDisable() {
    CancelAllInvokes();
}

void DetachRocketParts::ChangeDetachedStatus() {
    RocketLaunch = true;
    PlaySpaceLessonClip(kSeparationClip);
    if (_particleEnableStatus) {
        for (const Ref<ParticleSystem>& particles : _enableParticles) {
            if (ParticleSystem* system = particles.Get())
                system->emission.enabled = true;
        }
    }
    // Runs after the enabling loop, so with both flags set a system in both lists ends up off.
    if (_particleDisableStatus) {
        for (const Ref<ParticleSystem>& particles : _disableParticles) {
            if (ParticleSystem* system = particles.Get())
                system->emission.enabled = false;
        }
    }
    // All three delays count from separation, not from one another. Hiding the part cancels any
    // fade not yet started, so waitTimeForDisableGO has to be the longest.
    InvokeDelayed("FadeInAssets", waitTimeForFadeIn, [this] { FadeInAssets(); });
    InvokeDelayed("FadeOutAssets", waitTimeForFadeOut, [this] { FadeOutAssets(); });
    InvokeDelayed("DisableGameObject", waitTimeForDisableGO, [this] { DisableGameObject(); });
    // The part stays where it is in the world, no longer carried by the rocket.
    GetTransform().SetParent(nullptr, true);
    Rigidbody* body = GetComponent<Rigidbody>();
    if (!body)
        body = Object().AddComponent<Rigidbody>();
    // With gravity off, drag alone opposes the repeated impulses and keeps the drift from speeding
    // up without end.
    body->useGravity = false;
    body->drag = kPartDrag;
    body->mass = kPartMass;
    _rigidbody.Reset(body);
}

void DetachRocketParts::FadeInAssets() {
    for (const Ref<SceneObject>& asset : _requiredFadeInAssets) {
        SceneObject* object = asset.Get();
        if (!object)
            continue;
        // Has to come before ActiveFaders, which would find nothing on an inactive object.
        if (!object->ActiveSelf())
            object->SetActive(true);
        for (MeshFadeByChangeMaterial* fader : ActiveFaders(*object))
            fader->FadeIn();
    }
}

void DetachRocketParts::FadeOutAssets() {
    for (const Ref<SceneObject>& asset : _requiredFadeOutAssets) {
        if (SceneObject* object = asset.Get()) {
            for (MeshFadeByChangeMaterial* fader : ActiveFaders(*object))
                fader->FadeOut();
        }
    }
}

void DetachRocketParts::DisableGameObject() {
    Object().SetActive(false);
}

// RocketLaunch and _rigidbody are left out because they are set at run time.
void DetachRocketParts::Describe(TypeBuilder<DetachRocketParts>& b) {
    b.ARCLASS_FIELD(DetachRocketParts, _direction)
        .ARCLASS_FIELD(DetachRocketParts, _rotationAngle)
        .ARCLASS_FIELD(DetachRocketParts, _rotationSpeed)
        .ARCLASS_FIELD(DetachRocketParts, _releaseWaitTime)
        .ARCLASS_FIELD(DetachRocketParts, _enableParticles)
        .ARCLASS_FIELD(DetachRocketParts, _disableParticles)
        .ARCLASS_FIELD(DetachRocketParts, _particleEnableStatus)
        .ARCLASS_FIELD(DetachRocketParts, _particleDisableStatus)
        .ARCLASS_FIELD(DetachRocketParts, _requiredFadeInAssets)
        .ARCLASS_FIELD(DetachRocketParts, _requiredFadeOutAssets)
        .ARCLASS_FIELD(DetachRocketParts, waitTimeForFadeIn)
        .ARCLASS_FIELD(DetachRocketParts, waitTimeForFadeOut)
        .ARCLASS_FIELD(DetachRocketParts, waitTimeForDisableGO);
}

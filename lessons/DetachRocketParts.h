#pragma once

#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/math/Vector3.h"

template <class T> class TypeBuilder;

class ParticleSystem;
class Rigidbody;
class SceneObject;

// One separating stage: a while after the countdown it leaves the rocket, drifts and tumbles
// away on a body of its own, switches its effects, fades what it names, then hides.
class DetachRocketParts : public Behaviour {
  public:
    static void Describe(TypeBuilder<DetachRocketParts>& b);

    Vector3 _direction;     // impulse per physics step after separation
    Vector3 _rotationAngle; // degrees per second, before _rotationSpeed
    float _rotationSpeed = 2;
    float _releaseWaitTime = 1; // seconds after the countdown's length
    std::vector<Ref<ParticleSystem>> _enableParticles;
    std::vector<Ref<ParticleSystem>> _disableParticles;
    bool _particleEnableStatus = false;
    bool _particleDisableStatus = false;
    std::vector<Ref<SceneObject>> _requiredFadeInAssets;
    std::vector<Ref<SceneObject>> _requiredFadeOutAssets;
    float waitTimeForFadeIn = 1;    // seconds after separation
    float waitTimeForFadeOut = 1;   // seconds after separation
    float waitTimeForDisableGO = 5; // seconds after separation

    Ref<Rigidbody> _rigidbody; // added at separation
    bool RocketLaunch = false; // separated

    void OnEnable() override;
    void Start() override;
    void FixedUpdate() override;
    void OnDisable() override;

    void ChangeDetachedStatus();
    void FadeInAssets();
    void FadeOutAssets();
    void DisableGameObject();
};

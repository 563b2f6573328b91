#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/math/AnimationCurve.h"
#include "platform/engine/math/Vector3.h"
#include "platform/engine/registry/TypeBuilder.h"

class AudioSource;

// What a curve does after its last key.
enum class CurveWrapMode { Clamp = 0, Loop = 1, PingPong = 2 };

// Pop-in: holds `_initialScale` for `_animationDelayed` seconds, then grows to
// `_finalScale` along the curve, with its pop sound.
class ObjectScaleUtility : public Behaviour {
  public:
    AnimationCurve _scaleCurve = AnimationCurve::EaseInOut(0, 0, 1, 1);
    CurveWrapMode _mode = CurveWrapMode::Clamp;
    float _scaleSpeed = 1;
    Vector3 _initialScale;
    Vector3 _finalScale{1, 1, 1};
    float _animationDelayed = 0; // seconds
    Ref<AudioSource> _sound;
    float _elapsedTime = 0;
    float _timer = 0;

    static void Describe(TypeBuilder<ObjectScaleUtility>& b);

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void PlayPopupSound();

  private:
    float Curve(float time) const;
};

namespace KaltrixMultiplayer {
class ObjectScaleUtility : public ::ObjectScaleUtility {
  public:
    static void Describe(TypeBuilder<ObjectScaleUtility>& b);
};
} // namespace KaltrixMultiplayer

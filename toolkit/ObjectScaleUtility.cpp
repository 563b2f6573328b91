/*
 * Pops an object in by driving its local scale from a curve. OnEnable puts the scale and both
 * clocks back, so re-enabling replays the growth. Update waits on `_timer` and then feeds
 * `_elapsedTime` through Curve, while the sound is scheduled separately from Start with the same
 * delay.
 */
#include "toolkit/ObjectScaleUtility.h"

#include <cmath>

#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/components/AudioSource.h"

void ObjectScaleUtility::Awake() {
    _sound.Reset(GetComponent<AudioSource>());
}

void ObjectScaleUtility::OnEnable() {
    _elapsedTime = 0;
    _timer = 0;
    GetTransform().SetLocalScale(_initialScale);
}

void ObjectScaleUtility::Start() {
    GetTransform().SetLocalScale(_initialScale);
    InvokeDelayed("PlayPopupSound", _animationDelayed, [this] { PlayPopupSound(); });
}

void ObjectScaleUtility::Update() {
    const float dt = Time::DeltaTime();
    _timer += dt;
    if (_timer <= _animationDelayed)
        return;
    _elapsedTime += dt;
    // The curve value multiplies `_finalScale` alone; `_initialScale` isn't blended in, so growth
    // starts from whatever the curve gives near time 0.
    GetTransform().SetLocalScale(_finalScale * Curve(_scaleSpeed * _elapsedTime));
}

void ObjectScaleUtility::PlayPopupSound() {
    if (AudioSource* sound = _sound.Get(); sound && sound->IsActiveAndEnabled())
        sound->Play();
}

float ObjectScaleUtility::Curve(float time) const {
    const auto& keys = _scaleCurve.Keys();
    if (keys.empty() || _mode == CurveWrapMode::Clamp)
        return _scaleCurve.Evaluate(time);
    const float start = keys.front().time;
    const float length = keys.back().time - start;
    // A single key gives length 0, which must not reach the fmod below.
    if (length <= 0 || time <= keys.back().time)
        return _scaleCurve.Evaluate(time);
    const float into = std::fmod(time - start, length);
    if (_mode == CurveWrapMode::Loop)
        return _scaleCurve.Evaluate(start + into);
    // Odd passes run backwards. With keys from 0 to 1, time 1.25 is in pass 1 and samples 0.75,
    // while time 2.25 is in pass 2 and samples 0.25; Loop samples 0.25 for both.
    const bool back = static_cast<int>((time - start) / length) % 2 == 1;
    return _scaleCurve.Evaluate(start + (back ? length - into : into));
}

void ObjectScaleUtility::Describe(TypeBuilder<ObjectScaleUtility>& b) {
    b.ARCLASS_FIELD(ObjectScaleUtility, _scaleCurve)
        .ARCLASS_FIELD(ObjectScaleUtility, _mode, {"Clamp", "Loop", "PingPong"})
        .ARCLASS_FIELD(ObjectScaleUtility, _scaleSpeed)
        .ARCLASS_FIELD(ObjectScaleUtility, _initialScale)
        .ARCLASS_FIELD(ObjectScaleUtility, _finalScale)
        .ARCLASS_FIELD(ObjectScaleUtility, _animationDelayed)
        .ARCLASS_OPERATION(ObjectScaleUtility, PlayPopupSound);
}

namespace KaltrixMultiplayer {
// Repeats the base list because this builder is typed to the derived class; a field added above
// has to be added here too.
void ObjectScaleUtility::Describe(TypeBuilder<ObjectScaleUtility>& b) {
    b.ARCLASS_FIELD(ObjectScaleUtility, _scaleCurve)
        .ARCLASS_FIELD(ObjectScaleUtility, _mode, {"Clamp", "Loop", "PingPong"})
        .ARCLASS_FIELD(ObjectScaleUtility, _scaleSpeed)
        .ARCLASS_FIELD(ObjectScaleUtility, _initialScale)
        .ARCLASS_FIELD(ObjectScaleUtility, _finalScale)
        .ARCLASS_FIELD(ObjectScaleUtility, _animationDelayed)
        .ARCLASS_OPERATION(ObjectScaleUtility, PlayPopupSound);
}
} // namespace KaltrixMultiplayer

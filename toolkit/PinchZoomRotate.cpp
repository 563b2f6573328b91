/*
 * Scales one object by a two-finger pinch and eases it back on request. Start records the scale
 * and position that Resize returns to, so `m_scaledTransform` must be set by then. While two
 * touches are down, Update calls PinchStep, which moves a target scale and lets the object trail
 * it. Resize runs its resets as tasks that advance once per frame.
 */
#include "toolkit/PinchZoomRotate.h"

#include "platform/engine/Input.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"

namespace {
// Multiplied by the frame time to give the share of the remaining gap closed: at 0.02 s a frame, 8
// * 0.02 closes 16% each frame.
constexpr float kResetFactor = 8;
// Easing by a share of the gap nears the goal without landing on it, so the loops stop at this
// distance and then assign the exact value.
constexpr float kResetThreshold = 0.001f;
} // namespace

void PinchZoomRotate::Start() {
    Transform& t = m_scaledTransform->GetTransform();
    defaultScale = t.LocalScale();
    m_initialPos = t.Position();
}

void PinchZoomRotate::Update() {
    if (Input::TouchCount() == 2) {
        PinchStep();
    } else if (m_scaling) {
        target_scaled_value = m_scaledTransform->GetTransform().LocalScale();
        m_scaling = false;
    }
}

void PinchZoomRotate::PinchStep() {
    const Touch t0 = Input::GetTouch(0);
    const Touch t1 = Input::GetTouch(1);
    // Subtracting each touch's delta gives the finger distance of the step before.
    const float previous = ((t0.position - t0.deltaPosition) - (t1.position - t1.deltaPosition)).Magnitude();
    const float current = (t0.position - t1.position).Magnitude();
    SceneObject* scaled = m_scaledTransform.Get();
    if (!scaled || !scaled->ActiveSelf())
        return;
    Transform& t = scaled->GetTransform();
    if (!m_scaling) {
        m_scaling = true;
        target_scaled_value = t.LocalScale(); // every pinch starts from the model's scale
    }
    const float dt = Time::DeltaTime();
    // Spreading the fingers makes the bracket negative, so the scale grows: going from 100 to 120
    // pixels with factor 0.05 and dt 0.02 adds 0.02 per axis.
    target_scaled_value = target_scaled_value - Vector3::One() * ((previous - current) * scaleFactor * dt);
    target_scaled_value = {Mathf::Clamp(target_scaled_value.x, minScale, maxScale),
                           Mathf::Clamp(target_scaled_value.y, minScale, maxScale),
                           Mathf::Clamp(target_scaled_value.z, minScale, maxScale)};
    t.SetLocalScale(Vector3::Lerp(t.LocalScale(), target_scaled_value, dt));
}

void PinchZoomRotate::Resize() {
    StartTask(ResetScale());
    if (m_RepositionActive)
        StartTask(ResetPosition());
}

Task PinchZoomRotate::ResetScale() {
    // Holds its own reference, so a ScaledTransform call midway doesn't redirect this reset.
    Ref<SceneObject> scaled = m_scaledTransform;
    float d = Vector3::Distance(scaled->GetTransform().LocalScale(), defaultScale);
    while (d > kResetThreshold) {
        Transform& t = scaled->GetTransform();
        t.SetLocalScale(Vector3::Lerp(t.LocalScale(), defaultScale, kResetFactor * Time::DeltaTime()));
        d = Vector3::Distance(t.LocalScale(), defaultScale);
        co_await NextFrame();
        // The object may be gone after the wait.
        if (!scaled)
            co_return;
    }
    scaled->GetTransform().SetLocalScale(defaultScale);
}

Task PinchZoomRotate::ResetPosition() {
    Ref<SceneObject> moved = m_scaledTransform;
    float d = Vector3::Distance(moved->GetTransform().Position(), m_initialPos);
    while (d > kResetThreshold) {
        Transform& t = moved->GetTransform();
        t.SetPosition(Vector3::Lerp(t.Position(), m_initialPos, kResetFactor * Time::DeltaTime()));
        d = Vector3::Distance(t.Position(), m_initialPos);
        co_await NextFrame();
        if (!moved)
            co_return;
    }
    moved->GetTransform().SetPosition(m_initialPos);
}

void PinchZoomRotate::Describe(TypeBuilder<PinchZoomRotate>& b) {
    b.ARCLASS_FIELD(PinchZoomRotate, m_scaledTransform)
        .ARCLASS_FIELD(PinchZoomRotate, minScale)
        .ARCLASS_FIELD(PinchZoomRotate, maxScale)
        .ARCLASS_FIELD(PinchZoomRotate, scaleFactor)
        .ARCLASS_FIELD(PinchZoomRotate, m_RepositionActive)
        .ARCLASS_OPERATION(PinchZoomRotate, Resize);
}

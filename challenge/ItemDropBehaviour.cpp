/*
 * Gives a drop target its feedback: a glow colour, a one-shot sound and a scale animation spread
 * over frames. Awake records the resting and enlarged scales that the animations head for, so it
 * has to run before OnEnable and Start, which use them. The public scale calls set the colour and
 * then hand a new task to StartScaling, which ends the previous one, so the latest call wins.
 */
#include "challenge/ItemDropBehaviour.h"

#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/components/AudioClipByName.h"
#include "platform/engine/components/AudioSource.h"
#include "platform/engine/components/Material.h"
#include "platform/engine/components/MeshRenderer.h"
#include "platform/engine/registry/TypeBuilder.h"

void ItemDropBehaviour::Awake() {
    originalScaleValue = GetTransform().LocalScale();
    targetScaleValue = originalScaleValue + Vector3{0.5f, 0.5f, 0.5f};
    // This is the renderer's shared material, so a colour set on it shows on whatever else uses
    // it; each target needs a material of its own.
    if (MeshRenderer* renderer = GetComponent<MeshRenderer>())
        material = renderer->sharedMaterial();
    ac.Reset(GetComponent<AudioSource>());
}

void ItemDropBehaviour::OnEnable() {
    if (AudioSource* source = ac.Get())
        source->PlayDelayed(audioPlayDelay);
    // A target switched off while enlarged comes back at rest.
    SetEmission(kResting);
    GetTransform().SetLocalScale(originalScaleValue);
}

void ItemDropBehaviour::Start() {
    ScaleDownToOriginal();
}

void ItemDropBehaviour::ScaleUpWithCorrectPlace() {
    SetEmission(kRight);
    PlayOnce(correctSoundClip);
    Log::Info("Correct scaleup call");
    StartScaling(Grow());
}

void ItemDropBehaviour::ScaleUpWithInCorrectPlace() {
    SetEmission(kWrong);
    PlayOnce(incorrectSoundClip);
    Log::Info("Incorrect scaleup call");
    StartScaling(Grow());
}

void ItemDropBehaviour::ScaleDownToOriginal() {
    SetEmission(kResting);
    StartScaling(Shrink());
}

void ItemDropBehaviour::StopScaling() {
    StopTask(scaling_);
    scaling_ = {};
}

void ItemDropBehaviour::SetEmission(Color colour) {
    if (material)
        material->SetColor("_EmissionColor", colour);
}

void ItemDropBehaviour::PlayOnce(const std::shared_ptr<AudioClip>& clip) {
    AudioSource* source = ac.Get();
    if (source && clip)
        source->PlayOneShot(clip);
}

void ItemDropBehaviour::StartScaling(Task animation) {
    StopScaling();
    scaling_ = StartTask(std::move(animation));
}

Task ItemDropBehaviour::Grow() {
    Transform& t = GetTransform();
    currentTime = 0;
    // Each step blends from the current scale, not from the starting one, so the steps compound.
    // With frames of 0.1 s and a duration of 1 s, the fractions 0, 0.1 and 0.2 leave 1 x 0.9 x 0.8
    // = 72 % of the gap.
    while (t.LocalScale().Magnitude() < targetScaleValue.Magnitude()) {
        t.SetLocalScale(Vector3::Lerp(t.LocalScale(), targetScaleValue, currentTime / scaleDuration));
        currentTime += Time::DeltaTime();
        co_await NextFrame();
    }
    t.SetLocalScale(targetScaleValue);
}

Task ItemDropBehaviour::Shrink() {
    Transform& t = GetTransform();
    currentTime = 0;
    while (t.LocalScale().Magnitude() > originalScaleValue.Magnitude()) {
        t.SetLocalScale(Vector3::Lerp(t.LocalScale(), originalScaleValue, currentTime / scaleDuration));
        currentTime += Time::DeltaTime();
        co_await NextFrame();
    }
    // Takes out any overshoot of the last blend. If the scale was already at or below the
    // original, the loop is skipped and this is the whole animation.
    t.SetLocalScale(originalScaleValue);
}

void ItemDropBehaviour::Describe(TypeBuilder<ItemDropBehaviour>& b) {
    b.ARCLASS_FIELD(ItemDropBehaviour, droppedItem)
        .ARCLASS_FIELD(ItemDropBehaviour, nextDropPlaceholder)
        .ARCLASS_FIELD(ItemDropBehaviour, scaleDuration)
        .ARCLASS_FIELD(ItemDropBehaviour, audioPlayDelay);
    AudioClipByName(b, "correctSoundClip", &ItemDropBehaviour::correctSoundClip);
    AudioClipByName(b, "incorrectSoundClip", &ItemDropBehaviour::incorrectSoundClip);
    b.ARCLASS_OPERATION(ItemDropBehaviour, ScaleUpWithCorrectPlace)
        .ARCLASS_OPERATION(ItemDropBehaviour, ScaleUpWithInCorrectPlace)
        .ARCLASS_OPERATION(ItemDropBehaviour, ScaleDownToOriginal);
}

/*
 * Plays a model's opening: after a delay the parts move between their poses, then a sound and a
 * timeline follow. Awake gathers the parts, Start launches Opening, and Opening launches Movement
 * as a separate task and keeps its own time beside it. Both depend on m_animationTime.
 */
#include "toolkit/ExplodePartManager.h"

#include <cmath>

#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/components/AudioBackend.h"
#include "platform/engine/components/AudioSource.h"
#include "platform/timeline/PlayableDirector.h"

namespace {
constexpr double kShowDelay = 2; // seconds after the first frame
} // namespace

void ExplodePartManager::Awake() {
    m_animationProgress = 0;
    // Opening flips the direction before moving, so starting at Reverse makes the first run go
    // forward.
    m_currentDirection = AnimationDirection::Reverse;
    m_explodeParts.clear();
    for (ExplodePart* part : Object().GetComponentsInChildren<ExplodePart>(true))
        m_explodeParts.emplace_back(part);
    audioSource.Reset(GetComponentInParent<AudioSource>());
}

void ExplodePartManager::Start() {
    StartTask(Opening());
}

// With an animation time of 3, the movement starts at 2 seconds, the sound plays at 5 and the
// timeline at 8.
Task ExplodePartManager::Opening() {
    m_currentDirection = m_currentDirection == AnimationDirection::Reverse ? AnimationDirection::Forward
                                                                           : AnimationDirection::Reverse;
    co_await WaitSeconds(kShowDelay);
    StartTask(Movement());
    co_await WaitSeconds(m_animationTime);
    // Timed by the clock, not by the end of the movement.
    if (AudioSource* source = audioSource.Get())
        source->PlayOneShot(joinSoundEffect);
    co_await WaitSeconds(m_animationTime);
    if (PlayableDirector* timeline = startTimeline.Get())
        timeline->Play();
}

Task ExplodePartManager::Movement() {
    // Sets the starting pose at once, before the first time step is added.
    ApplyExplodeOffset(EasedOffset());
    co_await NextFrame();
    while (true) {
        const float step = Time::DeltaTime();
        m_animationProgress += m_currentDirection == AnimationDirection::Forward ? step : -step;
        // With a time of 3, progress 2.95 and a step of 0.1 give 3.05, which is clamped to 3.
        if (m_animationProgress <= 0 || m_animationProgress >= m_animationTime) {
            // However long the frame, the parts land exactly on the end pose.
            m_animationProgress = Mathf::Clamp(m_animationProgress, 0.0f, m_animationTime);
            ApplyExplodeOffset(EasedOffset());
            co_return;
        }
        ApplyExplodeOffset(EasedOffset());
        co_await NextFrame();
    }
}

void ExplodePartManager::ApplyExplodeOffset(float offset) {
    for (Ref<ExplodePart>& part : m_explodeParts) {
        // Skips parts that no longer exist.
        if (ExplodePart* p = part.Get())
            p->ApplyExplodeOffset(offset);
    }
}

float ExplodePartManager::EaseInOutSine(float x) {
    // Maps 0 to 0, 0.5 to 0.5 and 1 to 1, slow at both ends.
    return (1 - std::cos(Mathf::PI * x)) / 2;
}

void ExplodePartManager::Describe(TypeBuilder<ExplodePartManager>& b) {
    b.ARCLASS_FIELD(ExplodePartManager, m_animationTime)
        .Property<std::string>(
            "joinSoundEffect",
            [](const ExplodePartManager& m) {
                return m.joinSoundEffect ? m.joinSoundEffect->name : std::string();
            },
            [](ExplodePartManager& m, std::string name) {
                // An empty name clears the clip instead of loading one.
                m.joinSoundEffect = name.empty() ? nullptr : AudioBackend::Current().LoadClip(name);
            })
        .ARCLASS_FIELD(ExplodePartManager, startTimeline);
}

#pragma once

#include <memory>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/registry/TypeBuilder.h"
#include "toolkit/ExplodePart.h"

class AudioSource;
class PlayableDirector;
struct AudioClip;

enum class AnimationDirection { Forward = 0, Reverse = 1 };

// On a model's root: two seconds after the model shows, moves every part from
// its exploded to its assembled pose with an ease-in-out curve, plays the join
// sound when the parts should have met, then starts the opening timeline.
class ExplodePartManager : public Behaviour {
  public:
    float m_animationTime = 1; // seconds; also each of the two waits after the movement
    std::shared_ptr<AudioClip> joinSoundEffect;
    Ref<PlayableDirector> startTimeline; // optional

    float m_animationProgress = 0; // seconds, in [0, m_animationTime]
    AnimationDirection m_currentDirection = AnimationDirection::Reverse;
    std::vector<Ref<ExplodePart>> m_explodeParts;
    Ref<AudioSource> audioSource;

    static void Describe(TypeBuilder<ExplodePartManager>& b);

    void Awake() override;
    void Start() override;

    void ApplyExplodeOffset(float offset);
    static float EaseInOutSine(float x);

  private:
    Task Opening();
    Task Movement();
    float EasedOffset() const { return EaseInOutSine(m_animationProgress / m_animationTime); }
};

#pragma once

#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/registry/TypeBuilder.h"

class SceneObject;
class Text;

// One timeline: tracks that set the scene's state from the play position.
struct TimelineAsset {
    // An object active from `start` (inclusive) to `end` (exclusive), inactive outside.
    struct Activation {
        Ref<SceneObject> target;
        double start = 0;
        double end = 0;
    };
    // A caption shown in a text element from `start` to `end`.
    struct Caption {
        Ref<Text> target;
        double start = 0;
        double end = 0;
        std::string text;
    };
    double duration = 0; // seconds
    std::vector<Activation> activations;
    std::vector<Caption> captions;
};

// The timeline player (a "director"): plays one timeline in scaled time and applies its
// tracks each frame. Play starts from the current position (0 after Stop); at the end it
// holds the last state and stops.
//
// Implemented tracks: object activation and captions. Not yet: model animation clips and
// audio cues.
class PlayableDirector : public Behaviour {
  public:
    bool playOnAwake = false;

    static void Describe(TypeBuilder<PlayableDirector>& b);

    void Awake() override;
    void Update() override;

    void SetTimeline(TimelineAsset timeline) { timeline_ = std::move(timeline); }
    const TimelineAsset& Timeline() const { return timeline_; }

    void Play();
    // Ends playing and goes back to the start (the scene keeps the state last applied).
    void Stop();
    // Seconds into the timeline, clamped to its length; applied at the next Evaluate.
    double time() const { return time_; }
    void time(double seconds);
    // Applies the state at the current position at once.
    void Evaluate();
    bool IsPlaying() const { return playing_; }

  private:
    TimelineAsset timeline_;
    double time_ = 0;
    bool playing_ = false;
};

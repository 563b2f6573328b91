#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/bundles/BundleAssetUser.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/registry/TypeBuilder.h"

class AudioSource;
class SceneObject;
class Text;
struct AudioClip;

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
    // A glTF animation clip of the model on or below `target`, posed at (position - start)
    // while the position is inside [start, end]. Outside, the track holds the pose of the
    // last clip begun (its end), or the first clip's first pose before any has begun.
    struct AnimationTrack {
        struct Clip {
            std::string clip;
            double start = 0;
            double end = 0;
        };
        Ref<SceneObject> target;
        std::vector<Clip> clips;
    };
    // A sound started once on `target` when the playing position reaches `start`.
    struct AudioCue {
        Ref<AudioSource> target;
        double start = 0;
        std::shared_ptr<AudioClip> clip;
    };
    double duration = 0; // seconds
    std::vector<Activation> activations;
    std::vector<Caption> captions;
    std::vector<AnimationTrack> animations;
    std::vector<AudioCue> audioCues;
};

// The timeline player (a "director"): plays one timeline in scaled time and applies its
// tracks each frame. Play starts from the current position (0 after Stop); at the end it
// holds the last state and stops.
//
// Tracks: object activation, captions, model animation clips and audio cues, authored in a
// bundle's timeline file (docs/bundle-format.md). Setting the position and evaluating poses
// the clips there; audio cues sound only while playing, once each time the playhead moves
// forward over them (a rewind and replay crosses them again), never on Evaluate.
class PlayableDirector : public Behaviour, public BundleAssetUser {
  public:
    bool playOnAwake = false;
    std::string timelineFile;     // a timeline file of the bundle, read when the prefab loads
    Ref<SceneObject> bindingRoot; // the tracks' target paths start here; unset: this object

    static void Describe(TypeBuilder<PlayableDirector>& b);

    void Awake() override;
    void Update() override;

    void SetTimeline(TimelineAsset timeline) { timeline_ = std::move(timeline); }
    const TimelineAsset& Timeline() const { return timeline_; }

    void Play();
    // Ends playing and goes back to the start (the scene keeps the state last applied); a
    // cue this timeline started and that still sounds is stopped with it.
    void Stop();
    // Seconds into the timeline, clamped to its length; applied at the next Evaluate.
    double time() const { return time_; }
    void time(double seconds);
    // Applies the state at the current position at once.
    void Evaluate();
    bool IsPlaying() const { return playing_; }

    bool ResolveBundleAssets(const BundleAssets& assets, std::string& error) override;
    // Reads a timeline file's text, its targets found below `root`; false with `error`.
    static bool ReadTimeline(const std::string& text, SceneObject& root, TimelineAsset& out,
                             std::string& error);

  private:
    void SoundCues(double after, double through);

    TimelineAsset timeline_;
    double time_ = 0;
    bool playing_ = false;
    bool cueAtStart_ = false; // the first step after Play also sounds a cue at the start position
    std::vector<Ref<AudioSource>> sounding_; // cues this timeline started
};

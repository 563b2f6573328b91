#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Behaviour.h"

template <class T> class TypeBuilder;

// A named clip of the model's node animations, for the legacy player.
struct AnimationClip {
    std::string name;
    // Seconds; 0 when unknown, which plays until stopped.
    float length = 0;
    bool loop = false;
};

// The legacy clip player: plays one clip of its list at a time, sampled by the
// AnimationBackend. With `playAutomatically` the first clip (or `clip`) starts
// whenever the player is enabled.
class Animation : public Behaviour {
  public:
    static void Describe(TypeBuilder<Animation>& b);

    std::vector<AnimationClip> clips;
    // The clip played automatically and by Play(); the first clip when empty.
    std::string clip;
    bool playAutomatically = true;

    void OnEnable() override;
    void Update() override;
    void OnDisable() override { Stop(); }

    // Starts the clip from its beginning; false when the list has no such clip.
    bool Play();
    bool Play(std::string_view name);
    void Stop();
    bool isPlaying() const { return playing_; }
    bool IsPlaying(std::string_view name) const { return playing_ && playingName_ == name; }
    const AnimationClip* GetClip(std::string_view name) const;

  private:
    // By name: the clip list may change while a clip plays.
    bool playing_ = false;
    std::string playingName_;
    float seconds_ = 0;
};

#pragma once

#include <memory>

#include "platform/engine/Behaviour.h"
#include "platform/engine/components/AudioClip.h"

template <class T> class TypeBuilder;

// Plays a clip (and one-shot clips over it) through the installed AudioBackend.
// The play state is kept here, in unscaled time: a clip of known length stops
// counting as playing once it has run out (unless it loops); one of unknown
// length plays until stopped. A disabled or inactive source is silent.
class AudioSource : public Behaviour {
  public:
    static void Describe(TypeBuilder<AudioSource>& b);

    std::shared_ptr<AudioClip> clip;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool mute = false;
    bool playOnAwake = true;
    // 0 plays flat (2D), 1 places the sound at the object (3D).
    float spatialBlend = 0;

    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

    // Restarts `clip` from its beginning; nothing without a clip.
    void Play();
    // Play() after `seconds`; counts as playing while it waits.
    void PlayDelayed(float seconds);
    // Plays `oneShot` once, over whatever plays, at volume × volumeScale.
    void PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale = 1);
    void Pause();
    void UnPause();
    // Ends the clip, a pending delayed start and the one-shots.
    void Stop();
    bool isPlaying() const;
    // Seconds into the clip (0 while a delayed start waits).
    float time() const;

  private:
    double Now() const;
    double RunTime(const AudioClip& sound) const;
    void StartNow();

    bool playing_ = false;  // Play or PlayDelayed called, not yet stopped or run out
    bool sounding_ = false; // the backend has been told to play
    bool paused_ = false;
    double startAt_ = 0; // unscaled time the clip starts (or started)
    double pausedAt_ = 0;
    double oneShotsEndAt_ = 0;
};

#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Event.h"
#include "platform/engine/registry/TypeBuilder.h"

// A timeline player's clock: it runs `time` from where it stands to `duration`
// in scaled time while playing, and tells its tracks (who listen to
// `evaluated`) where it stands whenever it moves or is evaluated.
class PlayableDirector : public Behaviour {
  public:
    double time = 0;     // seconds into the timeline
    double duration = 0; // seconds; 0 runs until stopped
    bool playOnAwake = false;

    Event<double> evaluated;

    static void Describe(TypeBuilder<PlayableDirector>& b);

    void Start() override;
    void Update() override;

    void Play();
    void Pause();
    // Ends the playing; the time stays where it is.
    void Stop();
    // Shows the timeline at `time` now.
    void Evaluate();
    bool IsPlaying() const { return playing_; }
    // How often Play has been called: tests and automation read it.
    int PlayCount() const { return plays_; }

  private:
    bool playing_ = false;
    int plays_ = 0;
};

/*
 * Runs a playback clock once per Update and passes its new time to the listeners of `evaluated`.
 * Play, Pause and Stop only set the flag Update tests; none of them moves `time` or notifies
 * listeners.
 */
#include "platform/engine/components/PlayableDirector.h"

#include "platform/engine/Time.h"

void PlayableDirector::Start() {
    if (playOnAwake)
        Play();
}

void PlayableDirector::Update() {
    if (!playing_)
        return;
    time += Time::DeltaTime();
    // Clamping before Invoke gives listeners the exact end: with duration 2, 1.99 plus 0.02 is
    // reported as 2.
    if (duration > 0 && time >= duration) {
        time = duration;
        playing_ = false;
    }
    evaluated.Invoke(time);
}

void PlayableDirector::Play() {
    playing_ = true;
    ++plays_;
}

void PlayableDirector::Pause() {
    playing_ = false;
}

void PlayableDirector::Stop() {
    playing_ = false;
}

void PlayableDirector::Evaluate() {
    evaluated.Invoke(time);
}

void PlayableDirector::Describe(TypeBuilder<PlayableDirector>& b) {
    b.ARCLASS_FIELD(PlayableDirector, time)
        .ARCLASS_FIELD(PlayableDirector, duration)
        .ARCLASS_FIELD(PlayableDirector, playOnAwake)
        .ARCLASS_OPERATION(PlayableDirector, Play)
        .ARCLASS_OPERATION(PlayableDirector, Pause)
        .ARCLASS_OPERATION(PlayableDirector, Stop)
        .ARCLASS_OPERATION(PlayableDirector, Evaluate);
}

/*
 * Tracks what a source is playing and tells the AudioBackend only about changes. playing_ with
 * sounding_ false means a delayed start is waiting; Update starts it when startAt_ comes and ends
 * a clip that has run its length. Position and end are derived from startAt_ in unscaled time, so
 * UnPause moves startAt_ instead of keeping a separate counter. One-shots are tracked apart, by
 * their latest end time.
 */
#include "platform/engine/components/AudioSource.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/Time.h"
#include "platform/engine/components/AudioBackend.h"
#include "platform/engine/registry/TypeBuilder.h"

namespace {
// Frame times are sums of floating steps; a start due "now" must not slip a frame.
constexpr double kTimeSlack = 1e-6;
} // namespace

void AudioSource::OnEnable() {
    if (playOnAwake)
        Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::Update() {
    if (!playing_ || paused_)
        return;
    const double now = Now();
    if (!sounding_ && now + kTimeSlack >= startAt_)
        StartNow();
    if (sounding_ && clip && !loop && now + kTimeSlack >= startAt_ + RunTime(*clip)) {
        playing_ = false;
        sounding_ = false;
        return;
    }
    if (sounding_)
        AudioBackend::Current().Refresh(*this);
}

double AudioSource::Now() const {
    return Time::UnscaledNow();
}

double AudioSource::RunTime(const AudioClip& sound) const {
    // Infinity makes every end test false, so a clip of unknown length or at pitch 0 never runs
    // out by itself. Otherwise a 3 s clip at pitch 1.5 or -1.5 takes 2 s.
    if (sound.length <= 0 || pitch == 0)
        return std::numeric_limits<double>::infinity();
    return sound.length / std::fabs(pitch);
}

void AudioSource::StartNow() {
    sounding_ = true;
    // A delayed start happens on the first frame at or after its due time, so the start is moved
    // to the real one: due at 1.00 but begun at 1.01, the clip's end counts from 1.01.
    startAt_ = Now();
    AudioBackend::Current().Play(*this, *clip);
}

void AudioSource::Play() {
    if (!clip || !IsActiveAndEnabled())
        return;
    if (sounding_)
        AudioBackend::Current().Stop(*this);
    sounding_ = false;
    playing_ = true;
    paused_ = false;
    StartNow();
}

void AudioSource::PlayDelayed(float seconds) {
    if (!clip || !IsActiveAndEnabled())
        return;
    if (seconds <= 0) {
        Play();
        return;
    }
    if (sounding_)
        AudioBackend::Current().Stop(*this);
    sounding_ = false;
    playing_ = true;
    paused_ = false;
    startAt_ = Now() + seconds;
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale) {
    if (!oneShot || !IsActiveAndEnabled())
        return;
    AudioBackend::Current().PlayOneShot(*this, *oneShot, volumeScale);
    // The maximum keeps a short one-shot from cutting off a longer one: with an end at 5, a 1 s
    // sound begun at 3 leaves 5. One-shots of unknown length are not tracked.
    if (oneShot->length > 0)
        oneShotsEndAt_ = std::max(oneShotsEndAt_, Now() + RunTime(*oneShot));
}

void AudioSource::Pause() {
    if (!playing_ || paused_)
        return;
    paused_ = true;
    pausedAt_ = Now();
    if (sounding_)
        AudioBackend::Current().Pause(*this);
}

void AudioSource::UnPause() {
    if (!paused_)
        return;
    paused_ = false;
    // Shifting the start by the pause keeps the position: started at 10, paused at 12 and resumed
    // at 15, startAt_ becomes 13 and time() still gives 2. A waiting delayed start is put off the
    // same way.
    startAt_ += Now() - pausedAt_;
    if (sounding_)
        AudioBackend::Current().UnPause(*this);
}

void AudioSource::Stop() {
    // Must be worked out before the fields below are cleared; it spares the backend a Stop when
    // nothing sounds.
    const bool anything = sounding_ || Now() + kTimeSlack < oneShotsEndAt_;
    playing_ = false;
    sounding_ = false;
    paused_ = false;
    oneShotsEndAt_ = 0;
    if (anything)
        AudioBackend::Current().Stop(*this);
}

bool AudioSource::isPlaying() const {
    const double now = Now();
    if (now + kTimeSlack < oneShotsEndAt_)
        return true;
    if (!playing_ || paused_)
        return false;
    if (!sounding_ || loop || !clip)
        return playing_;
    // Checked against the clock, so a clip that ran out since the last Update already reads as
    // finished.
    return now + kTimeSlack < startAt_ + RunTime(*clip);
}

float AudioSource::time() const {
    if (!sounding_)
        return 0;
    const double end = paused_ ? pausedAt_ : Now();
    double t = (end - startAt_) * std::fabs(pitch);
    // A looping 4 s clip after 9 s at pitch 1 reads 1.
    if (clip && clip->length > 0 && loop)
        t = std::fmod(t, clip->length);
    return static_cast<float>(t);
}

void AudioSource::Describe(TypeBuilder<AudioSource>& b) {
    b.Property<std::string>(
         "clip", [](const AudioSource& s) { return s.clip ? s.clip->name : std::string(); },
         [](AudioSource& s, std::string name) {
             s.clip = name.empty() ? nullptr : AudioBackend::Current().LoadClip(name);
         })
        .ARCLASS_FIELD(AudioSource, volume)
        .ARCLASS_FIELD(AudioSource, pitch)
        .ARCLASS_FIELD(AudioSource, loop)
        .ARCLASS_FIELD(AudioSource, mute)
        .ARCLASS_FIELD(AudioSource, playOnAwake)
        .ARCLASS_FIELD(AudioSource, spatialBlend)
        .ARCLASS_OPERATION(AudioSource, Play)
        .ARCLASS_OPERATION(AudioSource, PlayDelayed)
        .ARCLASS_OPERATION(AudioSource, Pause)
        .ARCLASS_OPERATION(AudioSource, UnPause)
        .ARCLASS_OPERATION(AudioSource, Stop);
}

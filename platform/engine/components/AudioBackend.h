#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/components/AudioClip.h"
#include "platform/engine/components/AudioStream.h"

class AudioSource;

// Where audio sources send their sound. The source keeps the play state and
// timing (delays included) and calls the backend only when a sound starts,
// pauses, resumes or stops; the backend reads volume, pitch, loop, mute and
// spatial blend from the source on Refresh. The default backend plays nothing
// and logs nothing, so headless runs stay quiet.
class AudioBackend {
  public:
    virtual ~AudioBackend() = default;

    // A clip by the name scene files use; a clip of that name with unknown
    // length (and no samples) when the backend cannot load it.
    virtual std::shared_ptr<AudioClip> LoadClip(std::string_view name);
    // Registers an OGG or WAV held in memory (a module bundle's file) under `name`; a later
    // LoadClip(name) returns it. A second clip of the same name replaces the first for later
    // loads; sources that hold the first keep it.
    virtual std::shared_ptr<AudioClip> AddClip(const std::string& name, const std::vector<uint8_t>& bytes);

    // Starts the source's clip from its beginning.
    virtual void Play(const AudioSource&, const AudioClip&) {}
    // Mixes a clip once over whatever the source plays.
    virtual void PlayOneShot(const AudioSource&, const AudioClip&, float /*volumeScale*/) {}
    virtual void Pause(const AudioSource&) {}
    virtual void UnPause(const AudioSource&) {}
    // Ends the source's clip and its one-shots.
    virtual void Stop(const AudioSource&) {}
    // Once a frame while the source sounds: volume, pitch, mute, loop may have changed.
    virtual void Refresh(const AudioSource&) {}
    // A stream of `sampleRate` frames a second of `channels` (1 or 2) interleaved channels,
    // paused until SetPaused(false); null when nothing can be heard (the default backend).
    virtual std::unique_ptr<AudioStream> OpenStream(int /*sampleRate*/, int /*channels*/) { return nullptr; }
    // The rate a stream is best made at (the device's, which needs no resampling); 0: any.
    virtual int StreamRate() const { return 0; }

    // The backend in use; never null.
    static AudioBackend& Current();
    // Installs a backend (null puts the silent default back). The caller keeps ownership.
    static void Install(AudioBackend* backend);
};

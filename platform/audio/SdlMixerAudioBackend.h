#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/components/AudioBackend.h"

// Plays audio sources through SDL2_mixer (OGG and WAV). Clips are found by name
// in one folder (name, name.ogg or name.wav) or registered from memory (module
// bundles). Without an output device everything stays silent and the app runs
// on: that is logged once and is not an error.
class SdlMixerAudioBackend : public AudioBackend {
  public:
    static constexpr int kChannels = 32;

    explicit SdlMixerAudioBackend(std::string clipFolder);
    ~SdlMixerAudioBackend() override;
    SdlMixerAudioBackend(const SdlMixerAudioBackend&) = delete;
    SdlMixerAudioBackend& operator=(const SdlMixerAudioBackend&) = delete;

    bool HasDevice() const { return open_; }
    // Decodes an OGG or WAV held in memory; a later LoadClip(name) returns it.
    std::shared_ptr<AudioClip> AddClip(const std::string& name, const std::vector<uint8_t>& bytes) override;

    std::shared_ptr<AudioClip> LoadClip(std::string_view name) override;
    void Play(const AudioSource& source, const AudioClip& clip) override;
    void PlayOneShot(const AudioSource& source, const AudioClip& clip, float volumeScale) override;
    void Pause(const AudioSource& source) override;
    void UnPause(const AudioSource& source) override;
    void Stop(const AudioSource& source) override;
    void Refresh(const AudioSource& source) override;
    // On a mixer channel of its own; null without a device.
    std::unique_ptr<AudioStream> OpenStream(int sampleRate, int channels) override;
    // The device's rate: the mixer's converter would hold back a few milliseconds otherwise.
    int StreamRate() const override { return open_ ? frequency_ : 0; }

    // Mixer channels now sounding for the source (its clip and one-shots).
    int SoundingChannels(const AudioSource& source) const;

  private:
    struct Voice {
        int channel = -1;
        const void* chunk = nullptr;
        float volumeScale = 1;
    };
    struct SourceVoices {
        Voice main;
        std::shared_ptr<void> mainSamples; // keeps the chunk alive while it plays
        std::vector<Voice> oneShots;
    };
    bool Sounding(const Voice& voice) const;
    std::shared_ptr<AudioClip> MakeClip(const std::string& name, void* chunk);
    void ApplyVolume(const AudioSource& source, const Voice& voice) const;
    int StartVoice(const AudioClip& clip, bool loop) const;

    std::string folder_;
    bool open_ = false;
    int frequency_ = 0;
    int channels_ = 0;
    int bytesPerSample_ = 2;
    std::uint16_t format_ = 0;
    std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> clips_;
    std::set<std::string, std::less<>> missing_;
    std::map<const AudioSource*, SourceVoices> voices_;
};

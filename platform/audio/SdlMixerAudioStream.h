#pragma once

#include <cstdint>
#include <memory>

#include "platform/engine/components/AudioStream.h"

// An audio stream on one mixer channel: the channel loops silence and an effect on it
// replaces that with the queued samples, converted to the device's format, so the stream
// mixes with the other sounds and takes the channel's volume. The device thread only reads
// under the stream's own lock.
class SdlMixerAudioStream : public AudioStream {
  public:
    // Null when no channel is free or the formats cannot be converted.
    static std::unique_ptr<SdlMixerAudioStream> Open(int sampleRate, int channels, int deviceRate,
                                                     std::uint16_t deviceFormat, int deviceChannels);
    ~SdlMixerAudioStream() override;
    SdlMixerAudioStream(const SdlMixerAudioStream&) = delete;
    SdlMixerAudioStream& operator=(const SdlMixerAudioStream&) = delete;

    void Queue(const std::int16_t* samples, std::size_t frames) override;
    void Clear() override;
    void SetPaused(bool paused) override;
    void SetVolume(float volume) override;
    std::uint64_t PlayedFrames() const override;
    std::uint64_t QueuedFrames() const override;

  private:
    struct Shared;
    explicit SdlMixerAudioStream(std::unique_ptr<Shared> shared);

    std::unique_ptr<Shared> shared_;
};

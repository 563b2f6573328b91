#pragma once

#include <cstddef>
#include <cstdint>

// Sound made as it plays (a video's audio track): the producer queues interleaved signed
// 16-bit samples ahead of time and the device plays them in order. What the device has
// played is the stream's clock. Queue and the clock are called from the main thread; the
// backend guards its own device thread.
class AudioStream {
  public:
    virtual ~AudioStream() = default;

    // `frames` frames of the stream's channel count, in order after what was queued before.
    virtual void Queue(const std::int16_t* samples, std::size_t frames) = 0;
    // Drops everything queued and not yet played; the clock starts again at 0.
    virtual void Clear() = 0;
    // A paused stream plays nothing and its clock stands still.
    virtual void SetPaused(bool paused) = 0;
    // 0 silent to 1 as recorded.
    virtual void SetVolume(float volume) = 0;
    // Frames played since it opened or was last cleared, and frames queued not yet played.
    virtual std::uint64_t PlayedFrames() const = 0;
    virtual std::uint64_t QueuedFrames() const = 0;
};

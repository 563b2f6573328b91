#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// Decodes the video stream of one local file on a thread of its own into RGBA frames no
// larger than kMaxWidth x kMaxHeight, a few frames ahead of what is shown, and, while its
// sound is wanted, the first audio stream into interleaved 16-bit samples (mono or stereo,
// at the stream's rate or one asked for) on the same clock. The thread waits (decoding nothing) while not
// running or while the picture queue is full. FFmpeg stays inside the .cpp file.
class VideoDecoder {
  public:
    static constexpr int kMaxWidth = 1280;
    static constexpr int kMaxHeight = 720;
    static constexpr std::size_t kQueued = 3;

    struct Info {
        double frameRate = 0;
        std::uint64_t frameCount = 0;
        int width = 0;
        int height = 0;
        int audioRate = 0; // 0: no sound
        int audioChannels = 0;
    };
    // Samples from `seconds` on the picture's clock.
    struct Sound {
        double seconds = 0;
        std::vector<std::int16_t> samples;
    };
    struct Frame {
        std::int64_t index = 0;
        double seconds = 0;
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> rgba;
    };

    // Sound comes at `soundRate` frames a second (0: the stream's own).
    VideoDecoder(std::string path, bool soundWanted, int soundRate);
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    // Set once the file is open; the error once it failed (then nothing more comes).
    std::optional<Info> Opened() const;
    std::optional<std::string> Failure() const;
    void SetRunning(bool running);
    // Drops the queue and continues from that frame.
    void Seek(std::int64_t index);
    // The first queued frame, if any; Pop removes it.
    bool Front(std::int64_t& index, double& seconds) const;
    Frame Pop();
    // The whole stream was decoded and every frame taken.
    bool Finished() const;
    // Sound is decoded only while wanted; not wanting it drops what waits.
    void SetSoundWanted(bool wanted);
    // Takes the sound decoded so far, in order.
    std::deque<Sound> TakeSound();

  private:
    void Run();

    const std::string path_;
    const int soundRate_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Frame> queue_;
    std::deque<Sound> sound_;
    bool soundWanted_ = false;
    std::optional<Info> info_;
    std::optional<std::string> failure_;
    bool running_ = true;
    bool stop_ = false;
    bool endOfStream_ = false;
    std::int64_t seekTo_ = -1;
    std::thread thread_;
};

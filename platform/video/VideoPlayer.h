#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/engine/registry/TypeBuilder.h"

class AudioSource;
class AudioStream;
class RawImage;
class VideoDecoder;
class WebRequest;
struct Texture;

// A video packaged with the content: a file on this device.
struct VideoClip {
    std::string name;
    std::string path;
};

// Plays a video file or address onto a raw image, with its sound through an audio source.
//
// Implemented: local files and clips, http(s) addresses (fetched through the HTTP client
// first, so its TLS and loopback rules hold), play, pause, stop, seek by frame, frame count,
// frame rate, current time, the prepared and end-reached notifications. Decoding (FFmpeg)
// runs on a thread of its own; decoded frames wait in a short queue and are handed to the
// raw image by HandOverFrames() at the start of a frame. A paused or hidden (inactive or
// disabled) player decodes nothing. A file that cannot be opened or decoded logs why and
// leaves the player stopped.
//
// The clip's sound goes to an audio stream of the installed audio backend while the audio
// source is there, enabled and not muted (its volume applies); a muted player decodes and
// plays no sound. While sound plays it is the clock: the picture follows what the device
// has played whenever the two differ by more than a frame, and the sound pauses while the
// picture waits for a frame the decoder has not made yet.
class VideoPlayer : public Behaviour {
  public:
    std::string url;
    Ref<RawImage> targetTexture;  // defaults to the raw image on this object
    Ref<AudioSource> audioSource; // defaults to the audio source on this object
    bool playOnAwake = false;

    // Raised once per start when the video's length and rate are known, and when the
    // last frame has been shown.
    Event<> prepareCompleted;
    Event<> loopPointReached;

    static void Describe(TypeBuilder<VideoPlayer>& b);

    VideoPlayer();
    ~VideoPlayer() override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void SetUrl(std::string address);
    void SetClip(const VideoClip& clip);
    // Starts from the beginning when stopped; resumes when paused.
    void Play();
    void Pause();
    // Ends playback; the next Play starts from the first frame.
    void Stop();

    bool isPlaying() const { return state_ == State::Playing; }
    bool isPaused() const { return state_ == State::Paused; }
    bool isPrepared() const { return prepared_; }
    // The frame on screen (0 before the first); writing it seeks there.
    std::int64_t frame() const { return frame_; }
    void frame(std::int64_t index);
    // 0 until prepared.
    std::uint64_t frameCount() const { return frameCount_; }
    double frameRate() const { return frameRate_; }
    // Seconds into the video.
    double time() const { return position_; }

    // Hands each live player's due frame to its raw image and raises its notifications;
    // the application calls it once at the start of every frame, before any behaviour runs.
    static void HandOverFrames();
    // Where a relative address (a clip shipped with the application) is looked up.
    static void SetClipFolder(std::string folder);

  private:
    enum class State { Stopped, Playing, Paused };

    void BeginFrame(double delta);
    void Open(const std::string& path);
    void StartDecoder();
    void StopDecoder();
    void Fail(const std::string& reason);
    void RefreshDecoding();
    void ShowFrame(std::int64_t index, int width, int height, std::vector<std::uint8_t> pixels);
    bool Audible() const;
    void RefreshSound();
    void FeedSound();

    State state_ = State::Stopped;
    std::string source_; // what the current run plays: a local path once downloaded
    std::unique_ptr<VideoDecoder> decoder_;
    std::shared_ptr<WebRequest> download_;
    std::shared_ptr<Texture> texture_;
    bool prepared_ = false;
    bool preparedRaised_ = false;
    double position_ = 0;
    double lastShownAt_ = -1;
    std::int64_t frame_ = 0;
    std::uint64_t frameCount_ = 0;
    double frameRate_ = 0;
    std::unique_ptr<AudioStream> sound_;
    int soundRate_ = 0;
    int soundChannels_ = 0;
    bool soundOn_ = false;      // the decoder is asked for sound and the stream is fed
    bool soundStarted_ = false; // samples were queued since the stream was last cleared
    double soundBase_ = 0;      // the video time of the stream's first queued sample
    bool stalled_ = false;      // the picture waits for the decoder; so does the sound
};

#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// Writes an MP4 file of H.264 video (MPEG-4 Part 2 where the H.264 encoder is missing) from
// RGBA frames, with an AAC sound track from 16-bit samples when asked, byte for byte the same
// on every run. Used by the content tool for the demo
// clips and by tests for small generated videos. FFmpeg stays inside the .cpp file.
class VideoEncoder {
  public:
    VideoEncoder();
    ~VideoEncoder();
    VideoEncoder(const VideoEncoder&) = delete;
    VideoEncoder& operator=(const VideoEncoder&) = delete;

    // Even width and height; `fps` frames a second. A `sampleRate` above 0 adds a sound
    // track of `channels` (1 or 2) channels that AddSound fills.
    bool Open(const std::string& path, int width, int height, int fps, std::string& error, int sampleRate = 0,
              int channels = 1);
    // One frame: width x height x 4 bytes, rows from the top.
    bool AddFrame(const std::uint8_t* rgba, std::string& error);
    // Interleaved samples that follow the ones added before; the track starts with the video.
    bool AddSound(const std::int16_t* samples, std::size_t frames, std::string& error);
    // Flushes and closes the file.
    bool Finish(std::string& error);

  private:
    struct State;
    std::unique_ptr<State> state_;
};

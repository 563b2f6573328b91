#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/video/VideoEncoder.h"

// Writes a small video whose frame i is one flat grey of level 10 * i; false on failure.
inline bool WriteGreyRampVideo(const std::string& path, int frames, int fps = 10, int size = 32) {
    VideoEncoder encoder;
    std::string error;
    if (!encoder.Open(path, size, size, fps, error))
        return false;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size) * size * 4);
    for (int i = 0; i < frames; ++i) {
        for (std::size_t p = 0; p < rgba.size(); p += 4) {
            rgba[p] = rgba[p + 1] = rgba[p + 2] = static_cast<std::uint8_t>(10 * i);
            rgba[p + 3] = 255;
        }
        if (!encoder.AddFrame(rgba.data(), error))
            return false;
    }
    return encoder.Finish(error);
}

// The grey ramp with a sound track: a sine of `hertz` at a quarter of full scale, mono,
// `sampleRate` samples a second, as long as the picture (or its first `soundFrames` frames).
inline bool WriteToneVideo(const std::string& path, int frames, int fps, int sampleRate, double hertz,
                           int soundFrames = -1) {
    VideoEncoder encoder;
    std::string error;
    const int size = 32;
    if (!encoder.Open(path, size, size, fps, error, sampleRate, 1))
        return false;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size) * size * 4, 255);
    std::vector<std::int16_t> tone(static_cast<std::size_t>(sampleRate / fps));
    std::size_t n = 0;
    for (int i = 0; i < frames; ++i) {
        for (std::size_t p = 0; p < rgba.size(); p += 4)
            rgba[p] = rgba[p + 1] = rgba[p + 2] = static_cast<std::uint8_t>(10 * i);
        for (std::int16_t& s : tone)
            s = static_cast<std::int16_t>(8192 * std::sin(2 * 3.14159265358979 * hertz * n++ / sampleRate));
        if (!encoder.AddFrame(rgba.data(), error))
            return false;
        if ((soundFrames < 0 || i < soundFrames) && !encoder.AddSound(tone.data(), tone.size(), error))
            return false;
    }
    return encoder.Finish(error);
}

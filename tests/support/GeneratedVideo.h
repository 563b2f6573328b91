#pragma once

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

#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Pixels that the UI shows: a decoded picture (a downloaded avatar, a banner)
// or a texture from a bundle. RGBA, 8 bits a channel, rows from the top.
struct Texture {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
    // Raised whenever the pixels change in place (a playing video), so that a drawer uploads
    // them again.
    std::uint64_t version = 0;
};

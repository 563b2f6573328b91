#pragma once

#include <cstdint>

// A colour as four bytes, the form images and hex texts use.
struct Color32 {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 255;

    friend bool operator==(Color32 x, Color32 y) = default;
};

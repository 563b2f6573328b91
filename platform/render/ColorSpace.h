#pragma once

#include <cmath>

#include "platform/engine/math/Color.h"

// The sRGB transfer curve. Scene files and the engine's materials keep colours
// as sRGB (what a colour picker shows); lighting works on linear values; glTF
// factors and vertex colours are linear. Alpha is linear in both.
inline float SrgbToLinear(float c) {
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}
inline float LinearToSrgb(float c) {
    if (c <= 0)
        return 0;
    return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1 / 2.4f) - 0.055f;
}
inline Color SrgbToLinear(Color c) {
    return {SrgbToLinear(c.r), SrgbToLinear(c.g), SrgbToLinear(c.b), c.a};
}
inline Color LinearToSrgb(Color c) {
    return {LinearToSrgb(c.r), LinearToSrgb(c.g), LinearToSrgb(c.b), c.a};
}

#pragma once

#include "platform/engine/math/Color32.h"
#include "platform/engine/math/Mathf.h"

#include <cmath>
#include <optional>
#include <string_view>

// A linear RGBA colour, components nominally in [0, 1]; alpha is 1 unless given.
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;

    static constexpr Color White() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color Black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color Red() { return {1.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color Green() { return {0.0f, 1.0f, 0.0f, 1.0f}; }
    static constexpr Color Blue() { return {0.0f, 0.0f, 1.0f, 1.0f}; }
    static constexpr Color Clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
    // The warm yellow (255, 235, 4) that scenes and highlight colours assume.
    static constexpr Color Yellow() { return {1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f}; }
    static constexpr Color Gray() { return {0.5f, 0.5f, 0.5f, 1.0f}; }

    // "#RRGGBB" or "#RRGGBBAA", hex digits in either case; nothing for any other text.
    static std::optional<Color> FromHex(std::string_view text);

    static Color FromColor32(Color32 c) { return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f}; }
    // Components are clamped to [0, 1] and rounded to the nearest byte.
    Color32 ToColor32() const { return {ToByte(r), ToByte(g), ToByte(b), ToByte(a)}; }

    static Color LerpUnclamped(Color x, Color y, float t) {
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
    static Color Lerp(Color x, Color y, float t) { return LerpUnclamped(x, y, Mathf::Clamp01(t)); }

    friend Color operator+(Color x, Color y) { return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a}; }
    friend Color operator-(Color x, Color y) { return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a}; }
    // Component-wise, as when tinting.
    friend Color operator*(Color x, Color y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
    friend Color operator*(Color x, float s) { return {x.r * s, x.g * s, x.b * s, x.a * s}; }
    friend Color operator*(float s, Color x) { return x * s; }
    friend Color operator/(Color x, float s) { return {x.r / s, x.g / s, x.b / s, x.a / s}; }
    friend bool operator==(Color x, Color y) = default;

  private:
    static std::uint8_t ToByte(float f) {
        return static_cast<std::uint8_t>(std::lround(Mathf::Clamp01(f) * 255.0f));
    }
};

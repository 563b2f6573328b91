#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class TextureWrapMode { Clamp, Repeat, Mirror };
enum class FilterMode { Point, Bilinear };

// How a texture is sampled: the wrap of each axis, the filters, and whether
// smaller copies (mip maps) are made and blended between (`mipFilter`).
struct TextureSampler {
    TextureWrapMode wrapU = TextureWrapMode::Clamp;
    TextureWrapMode wrapV = TextureWrapMode::Clamp;
    FilterMode minFilter = FilterMode::Bilinear;
    FilterMode magFilter = FilterMode::Bilinear;
    bool mipmaps = false;
    FilterMode mipFilter = FilterMode::Bilinear;
    friend bool operator==(const TextureSampler&, const TextureSampler&) = default;
};

// Pixels that the UI shows: a decoded picture (a downloaded avatar, a banner)
// or a texture from a bundle. RGBA, 8 bits a channel, rows from the top.
struct Texture {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
    TextureSampler sampler;
    // Raised whenever the pixels change in place (a playing video), so that a drawer uploads
    // them again.
    std::uint64_t version = 0;
};

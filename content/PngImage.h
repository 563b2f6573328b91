#pragma once

#include <cstdint>
#include <string>
#include <vector>

// An RGBA picture drawn from simple shapes and saved as PNG. The PNG uses stored
// (uncompressed) deflate blocks: the bundle archive compresses it anyway, and the tool
// needs no image library.
class PngImage {
  public:
    PngImage(int width, int height, std::uint32_t rgba);

    int Width() const { return width_; }
    int Height() const { return height_; }
    std::uint32_t Pixel(int x, int y) const;

    // Colours are 0xRRGGBBAA; shapes are clipped to the picture; y grows downwards.
    void FillCircle(float cx, float cy, float radius, std::uint32_t rgba);
    void FillRect(int x, int y, int width, int height, std::uint32_t rgba);

    std::string EncodePng() const;

  private:
    void Set(int x, int y, std::uint32_t rgba);

    int width_;
    int height_;
    std::vector<std::uint8_t> pixels_;
};

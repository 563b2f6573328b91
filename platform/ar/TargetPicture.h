#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ar/ArTypes.h"

// How well a picture can be found: ORB features and how evenly they cover it.
struct TargetScore {
    int features = 0;
    double coverage = 0; // share of the cells of an 8 x 8 grid that hold features
    int score = 0;       // 0 to 100
    bool usable = false;
    std::string message; // why it is refused; empty when usable
};

TargetScore ScoreTargetPicture(const GreyImage& picture);

// RGB pixels, rows packed.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
};

// A busy, high-contrast picture drawn from `seed` (the same seed, the same picture) with
// `title` written across it: a printable target for a demo module.
RgbImage MakeTargetPicture(uint32_t seed, int width, int height, const std::string& title);

// An A4 page at `dotsPerInch` with the target centred at its printed width (metres) and a
// caption under it.
RgbImage MakePrintablePage(const RgbImage& target, double widthMetres, const std::string& caption,
                           int dotsPerInch = 150);

GreyImage ToGrey(const RgbImage& image);
std::string EncodePng(const RgbImage& image);

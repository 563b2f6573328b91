#pragma once

#include "platform/engine/math/Color.h"

// The default look in one place: palette, type sizes, corner radii and spacing.
// Sizes are density-independent units; the UI drawer scales them with the
// screen's shorter side.
namespace Theme {

constexpr Color Rgb(unsigned hex, float alpha = 1.0f) {
    return {((hex >> 16) & 0xFF) / 255.0f, ((hex >> 8) & 0xFF) / 255.0f, (hex & 0xFF) / 255.0f, alpha};
}

// Palette.
constexpr Color kBackground = Rgb(0xF6F8FB);
constexpr Color kCard = Rgb(0xFFFFFF);
constexpr Color kPrimary = Rgb(0x2F6FED);
constexpr Color kAccent = Rgb(0xFFB020);
constexpr Color kSuccess = Rgb(0x1FA463);
constexpr Color kWarning = Rgb(0xE5484D);
constexpr Color kText = Rgb(0x1B2330);
constexpr Color kSecondaryText = Rgb(0x5B6675);
// The 3D and AR stages: a vertical gradient that lets models read well.
constexpr Color kStageTop = Rgb(0xDDE6F3);
constexpr Color kStageBottom = Rgb(0xF6F8FB);
constexpr Color kGroundShadow{0.1f, 0.12f, 0.16f, 0.45f}; // under models on the stage
constexpr Color kShadow = Rgb(0x1B2330, 0.12f);
// Behind the selected characters of the field being edited.
constexpr Color kSelection = Rgb(0x2F6FED, 0.3f);
// Drawn where a texture could not be loaded, so the gap is visible.
constexpr Color kMissingA = Rgb(0xFF00FF);
constexpr Color kMissingB = Rgb(0x202020);

// Type sizes.
constexpr float kTitleSize = 24;
constexpr float kRowTitleSize = 18;
constexpr float kBodySize = 16;
constexpr float kCaptionSize = 13;

// Shapes and spacing.
constexpr float kGrid = 8;
constexpr float kTouchTarget = 48;
constexpr float kCardRadius = 12;
constexpr float kPillRadius = 24;
constexpr float kShadowOffset = 2;
constexpr float kShadowBlur = 8;
constexpr float kCaretWidth = 2;
// The shorter screen side the units are designed for (a phone in landscape).
constexpr float kReferenceShortSide = 720;

} // namespace Theme

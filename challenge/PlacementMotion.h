#pragma once

// The placement motions blend a little further each frame while a counter rises from 0 by 0.01
// a frame up to 1: exactly this many frames of blending, counted as a whole number so that no
// sum of hundredths falls short of 1.
inline constexpr int kPlacementBlendFrames = 100;

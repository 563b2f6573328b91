#pragma once

#include <cstddef>

// The space lessons' sounds are the scene's content utility clips, by index: 0 countdown,
// 1 ignition, 2 separation, 3 flight. A scene without a utility or without that clip is silent.
void PlaySpaceLessonClip(std::size_t index, bool loop = false);

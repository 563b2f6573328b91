#pragma once

#include "toolkit/AnimationControllerManagerBase.h"

namespace KaltrixMultiplayer {

// The multiplayer copy of the animation stepper: the same steps, without the log line.
class AnimationControllerManager final : public ::AnimationControllerManagerBase {
  public:
    AnimationControllerManager() : AnimationControllerManagerBase(false) {}
};

} // namespace KaltrixMultiplayer

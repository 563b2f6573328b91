#pragma once

#include "toolkit/AnimationControllerManagerBase.h"

// Steps a model's animation controller; logs "Anim index " after each step.
class AnimationControllerManager final : public AnimationControllerManagerBase {
  public:
    AnimationControllerManager() : AnimationControllerManagerBase(true) {}
};

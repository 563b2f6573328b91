#pragma once

#include "platform/engine/Behaviour.h"

// A spinning busy indicator: turns clockwise (seen from the front) at 180 degrees a second.
class Loader : public Behaviour {
  public:
    void Update() override;
};

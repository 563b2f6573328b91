#pragma once

#include "platform/engine/Behaviour.h"

// Turns the screen to landscape, then opens the "GamePlay" scene full screen.
class ChangeScreenOrientation : public Behaviour {
  public:
    void Start() override;

  private:
    Task ChangeOrientation();
};

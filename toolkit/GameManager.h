#pragma once

#include "platform/engine/Behaviour.h"

// The back key and the replay button of a content scene.
class GameManager : public Behaviour {
  public:
    void Update() override;

    void GoToMainMenu();
    void Replay();
};

#pragma once

#include "platform/engine/Behaviour.h"

template <class T> class TypeBuilder;

// The back key and the replay button of a content scene.
class GameManager : public Behaviour {
  public:
    static void Describe(TypeBuilder<GameManager>& b);

    void Update() override;

    void GoToMainMenu();
    void Replay();
};

#pragma once

#include "platform/engine/Behaviour.h"

template <class T> class TypeBuilder;

// Turns the screen to landscape, then opens the "GamePlay" scene full screen.
class ChangeScreenOrientation : public Behaviour {
  public:
    static void Describe(TypeBuilder<ChangeScreenOrientation>& b);

    void Start() override;

  private:
    Task ChangeOrientation();
};

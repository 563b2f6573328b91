#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

class GridLayoutGroup;

// Sizes the cells of the grid on its object from the screen width.
class SetContentPanelLayout : public Behaviour {
  public:
    float screenRatio = 0.5f;

    Ref<GridLayoutGroup> gridLayoutGroup;
    float screenWidth = 0;
    float screenHeight = 0;

    void Awake() override;
};

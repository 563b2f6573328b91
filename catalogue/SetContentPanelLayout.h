#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

template <class T> class TypeBuilder;

class GridLayoutGroup;

// Sizes the cells of the grid on its object from the screen width.
class SetContentPanelLayout : public Behaviour {
  public:
    static void Describe(TypeBuilder<SetContentPanelLayout>& b);

    float screenRatio = 0.5f;

    Ref<GridLayoutGroup> gridLayoutGroup;
    float screenWidth = 0;
    float screenHeight = 0;

    void Awake() override;
};

#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/math/Vector2.h"

template <class T> class TypeBuilder;

class SceneObject;

// Raises a blocking panel while the first finger moves up from where it touched down.
class ControllVerticalHorizontalScrolling : public Behaviour {
  public:
    static void Describe(TypeBuilder<ControllVerticalHorizontalScrolling>& b);

    Ref<SceneObject> ColliderPanel;
    Ref<SceneObject> screenFader;
    Vector2 startPos{0, 0};
    Vector2 direction{0, 0};
    bool directionChosen = false;

    void Start() override;
    void Update() override;
};

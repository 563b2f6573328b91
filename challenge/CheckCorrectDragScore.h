#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

template <class T> class TypeBuilder;

class SceneObject;

// On an object that content reveals as an answer: each time it is shown, records the question
// `_dragObject` as solved.
class CheckCorrectDragScore : public Behaviour {
  public:
    static void Describe(TypeBuilder<CheckCorrectDragScore>& b);

    Ref<SceneObject> _dragObject;

    void OnEnable() override;
};

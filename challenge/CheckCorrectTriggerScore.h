#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

template <class T> class TypeBuilder;

class SceneObject;

// On a question's trigger zone: the first object to enter answers the question (its own object),
// solved when it carries the tag of `_correctOption`; later contacts change nothing.
class CheckCorrectTriggerScore : public Behaviour {
  public:
    static void Describe(TypeBuilder<CheckCorrectTriggerScore>& b);

    Ref<SceneObject> _correctOption;
    bool _checkWinner = false;

    void OnTriggerEnter(Collider& other) override;
};

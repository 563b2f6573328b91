#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

template <class T> class TypeBuilder;

class SceneObject;

// From its first frame, moves its object onto `target`'s position and then turns it towards
// `target`'s rotation, once, with physics and orbiting switched off. It ends close to the target,
// not exactly on it.
class ObjectMoveToTarget : public Behaviour {
  public:
    static void Describe(TypeBuilder<ObjectMoveToTarget>& b);

    Ref<SceneObject> target;

    void Start() override;

  private:
    Task MoveThenTurn();
};

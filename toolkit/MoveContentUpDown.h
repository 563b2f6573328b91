#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/math/Vector3.h"
#include "platform/engine/registry/TypeBuilder.h"

class SceneObject;

// Hold-to-move buttons: the object eases up towards `maxUpLimit` above its
// start, or down to the start, while a button is held.
class MoveContentUpDown : public Behaviour {
  public:
    float speed = 1;
    float maxUpLimit = 1;

    Ref<SceneObject> _moveObject;
    bool moveUp = false;
    bool moveDown = false;
    Vector3 _targetMaxPosition;
    Vector3 _targetMinPosition;
    float minDownLimit = 0; // the starting height, recorded only

    static void Describe(TypeBuilder<MoveContentUpDown>& b);

    void Start() override;
    void Update() override;

    void MoveContentUp();
    void MoveContentDown();
    void ReleaseTap();
};

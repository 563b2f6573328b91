#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/math/Vector3.h"
#include "platform/engine/registry/TypeBuilder.h"

class SceneObject;

// Two-finger panning of its own object inside a rectangle of the world's right
// and up axes around where it stood on the first frame.
class TouchScrollUpDown : public Behaviour {
  public:
    float speed = 1;
    float leftLimit = -1;
    float rightLimit = 1;
    float DownLimit = -1;
    float UpLimit = 1;

    Ref<SceneObject> _moveObject;
    Vector3 _targetLeftPosition;
    Vector3 _targetRightPosition;
    Vector3 _targetUpPosition;
    Vector3 _targetDownPosition;
    Vector3 deltaPos;
    Vector3 lastPos;

    static void Describe(TypeBuilder<TouchScrollUpDown>& b);

    void Start() override;
    void Update() override;
};

#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/registry/TypeBuilder.h"
#include "platform/engine/ui/EventHandlers.h"

class SceneObject;

// One-finger turning of the behaviour's parent about its own up axis.
class TouchRotateAround : public Behaviour {
  public:
    float _speed = 4;
    Ref<SceneObject> pivotTransform; // the parent, taken on the first frame

    static void Describe(TypeBuilder<TouchRotateAround>& b);

    void Start() override;
    void Update() override;
};

// The same turn of an author-chosen pivot, with any number of fingers down;
// nothing while the pivot is empty.
class TouchRotateAroundTransform : public Behaviour {
  public:
    Ref<SceneObject> pivotTransform;
    float _speed = 4;

    static void Describe(TypeBuilder<TouchRotateAroundTransform>& b);

    void Update() override;

  private:
    static bool IsPointerOverUIObject();
};

// Turns its own object while the pointer, pressed on the object's collider, is
// dragged: about the world up axis by the horizontal movement and the world
// right axis by the vertical one, in degrees per unit of pointer movement.
class TouchRotateAround360 : public Behaviour, public IPointerDownHandler, public IPointerUpHandler {
  public:
    float rotationSpeed = 5;

    static void Describe(TypeBuilder<TouchRotateAround360>& b);

    void Update() override;
    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnDisable() override { dragging_ = false; }

  private:
    bool dragging_ = false;
};

// Turns its `pivot` about its local up axis by touch 0's horizontal movement.
void TurnByTouch(SceneObject& pivot, float speed);

#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/math/Vector2.h"
#include "platform/engine/math/Vector3.h"
#include "platform/engine/ui/EventHandlers.h"

template <class T> class TypeBuilder;

class Rigidbody;
class SceneObject;

// Lets the pointer (a finger or the mouse) pull a physics body about: while the body's collider
// is held, a spring pulls the point that was pressed towards the pointer, at the depth of the
// press, at every physics step. It names the object to reveal once this one has been placed.
class TouchDragRigidbody : public Behaviour,
                           public IPointerDownHandler,
                           public IDragHandler,
                           public IPointerUpHandler {
  public:
    static void Describe(TypeBuilder<TouchDragRigidbody>& b);

    float spring = 50; // acceleration per world unit of stretch, 1/s²
    float damper = 10; // acceleration per unit of speed, 1/s
    Ref<SceneObject> nextGOToEnable;

    SceneObject* NextGOToEnable() const { return nextGOToEnable.Get(); }
    bool Held() const { return held_; }

    void FixedUpdate() override;
    void OnDisable() override { held_ = false; }
    void OnPointerDown(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;

  private:
    Rigidbody* Body() const;

    bool held_ = false;
    Vector2 pointer_{0, 0}; // screen pixels
    float depth_ = 0;       // the press's distance in front of the camera
    Vector3 grab_;          // the pressed point, in the object's own space
};

#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/math/Vector2.h"
#include "platform/engine/ui/EventHandlers.h"

template <class T> class TypeBuilder;

class RectTransform;

// An on-screen stick: a press or drag inside its round base sets a direction from the base's
// centre, each axis from -1 to 1 (the base's rim is 1), and lifting the finger lets it spring
// back to 0. `handle` follows the finger, held inside the base.
class Joystick : public Behaviour,
                 public IPointerDownHandler,
                 public IInitializePotentialDragHandler,
                 public IDragHandler,
                 public IPointerUpHandler {
  public:
    static void Describe(TypeBuilder<Joystick>& b);

    Ref<RectTransform> handle; // optional knob, a child centred on the base

    float Horizontal() const { return input_.x; }
    float Vertical() const { return input_.y; }
    Vector2 Direction() const { return input_; }

    void OnPointerDown(PointerEventData& eventData) override;
    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    // A hidden stick is not held.
    void OnDisable() override;

  private:
    void SetFromPointer(const PointerEventData& eventData);
    void Set(Vector2 input);

    Vector2 input_{0, 0};
};

#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/ui/EventHandlers.h"

template <class T> class TypeBuilder;

class MeshRenderer;

namespace Kaltrix {

// One piece of the fraction exercise's shape (with a collider): a tap selects it or puts it
// back, counted by the scene's CalculateFraction.
class Fraction : public Behaviour, public IPointerDownHandler {
  public:
    static void Describe(TypeBuilder<Fraction>& b);

    // State.
    Ref<MeshRenderer> meshRenderer;
    bool colorChanged = false; // true: not selected, the next tap selects it

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnPointerDown(PointerEventData& eventData) override;
};

} // namespace Kaltrix

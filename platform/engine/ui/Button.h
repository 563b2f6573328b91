#pragma once

#include "platform/engine/Event.h"
#include "platform/engine/ui/Selectable.h"

template <class T> class TypeBuilder;

class Button : public Selectable, public IPointerClickHandler {
  public:
    static void Describe(TypeBuilder<Button>& b);

    Event<> onClick;

    // Clicks as the pointer would: only while active and interactable.
    void Press();
    void OnPointerClick(PointerEventData& eventData) override;
};

#pragma once

#include "platform/engine/Event.h"
#include "platform/engine/ui/Selectable.h"

class Button : public Selectable, public IPointerClickHandler {
  public:
    Event<> onClick;

    // Clicks as the pointer would: only while active and interactable.
    void Press();
    void OnPointerClick(PointerEventData& eventData) override;
};

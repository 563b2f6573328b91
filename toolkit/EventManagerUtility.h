#pragma once

#include "platform/engine/Behaviour.h"
#include "toolkit/FadeEvent.h"

template <class T> class TypeBuilder;

// The fade event hub: one pair of fade buttons drives every listening fader, label
// controller and show/hide group of the open module. Listeners join when enabled and
// leave when disabled.
class EventManagerUtility : public Behaviour {
  public:
    static void Describe(TypeBuilder<EventManagerUtility>& b);

    inline static FadeEvent FadeInClick;
    inline static FadeEvent FadeOutClick;

    void FadeInEvent() { FadeInClick.Raise(); }
    void FadeOutEvent() { FadeOutClick.Raise(); }
};

#pragma once

#include "platform/engine/Behaviour.h"
#include "toolkit/FadeEvent.h"

template <class T> class TypeBuilder;

namespace KaltrixMultiplayer {

// A second hub, independent of the global one; only KaltrixMultiplayer::MeshFaderUtility
// listens to it.
class EventManagerUtility : public Behaviour {
  public:
    static void Describe(TypeBuilder<EventManagerUtility>& b);

    inline static FadeEvent FadeInClick;
    inline static FadeEvent FadeOutClick;

    void FadeInEvent() { FadeInClick.Raise(); }
    void FadeOutEvent() { FadeOutClick.Raise(); }
};

} // namespace KaltrixMultiplayer

#pragma once

#include "platform/engine/Behaviour.h"
#include "toolkit/FadeEvent.h"

namespace KaltrixMultiplayer {

// A second hub, independent of the global one; only KaltrixMultiplayer::MeshFaderUtility
// listens to it.
class EventManagerUtility : public Behaviour {
  public:
    inline static FadeEvent FadeInClick;
    inline static FadeEvent FadeOutClick;

    void FadeInEvent() { FadeInClick.Raise(); }
    void FadeOutEvent() { FadeOutClick.Raise(); }
};

} // namespace KaltrixMultiplayer

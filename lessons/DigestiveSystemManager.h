#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

template <class T> class TypeBuilder;

class CommonController;
class PlayableDirector;

// The digestive lesson's scene data: its opening timeline and the scene controller, for the
// scene's controls to reach. No behaviour of its own.
class DigestiveSystemManager : public Behaviour {
  public:
    static void Describe(TypeBuilder<DigestiveSystemManager>& b);

    Ref<PlayableDirector> startTimelineManager;
    Ref<CommonController> commonController;
};

#pragma once

#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/registry/TypeBuilder.h"

class PlayableDirector;

// Starts a list of timelines one second apart, whatever their lengths.
class TimelinePlayManager : public Behaviour {
  public:
    std::vector<Ref<PlayableDirector>> timelines;
    int counter = 0; // the next one to start

    static void Describe(TypeBuilder<TimelinePlayManager>& b);

    void Start() override;

    void PlayTimelineSequences();
};

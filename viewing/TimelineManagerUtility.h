#pragma once

#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/registry/TypeBuilder.h"

class PlayableDirector;

namespace Mondavel {

// Restarts or stops groups of timelines on request; unset or destroyed entries are skipped.
class TimelineManagerUtility : public Behaviour {
  public:
    std::vector<Ref<PlayableDirector>> playableDirector;
    std::vector<Ref<PlayableDirector>> stopableDirector;

    static void Describe(TypeBuilder<TimelineManagerUtility>& b);

    void PlayTimeline();
    void StopTimeline();
};

} // namespace Mondavel

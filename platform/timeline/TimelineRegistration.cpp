/*
 * Describes PlayableDirector to the registry passed in, under its own class name.
 */
#include "platform/timeline/TimelineRegistration.h"

#include "platform/engine/registry/Registry.h"
#include "platform/timeline/PlayableDirector.h"

void RegisterTimelineTypes(Registry& registry) {
    registry.Describe<PlayableDirector>("PlayableDirector");
}

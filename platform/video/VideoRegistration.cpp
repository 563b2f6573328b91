/*
 * Adds the video player to a registry under the name VideoPlayer.
 */
#include "platform/video/VideoRegistration.h"

#include "platform/engine/registry/Registry.h"
#include "platform/video/VideoPlayer.h"

void RegisterVideoTypes(Registry& registry) {
    registry.Describe<VideoPlayer>("VideoPlayer");
}

/*
 * Registers the content helper types under the names by which the registry knows them.
 */
#include "toolkit/ContentUtilityRegistration.h"

#include "platform/engine/registry/Registry.h"
#include "toolkit/AnimationControllerManager.h"
#include "toolkit/GameManager.h"
#include "toolkit/GameMenuController.h"
#include "toolkit/KaltrixMultiplayer/AnimationControllerManager.h"
#include "toolkit/ModuleAudio.h"
#include "toolkit/UtilityContent.h"

void RegisterContentUtilityTypes(Registry& registry) {
    registry.Describe<UtilityContent>("UtilityContent");
    registry.Describe<AnimationControllerManager>("AnimationControllerManager");
    // The prefix keeps this class apart from the global one of the same name; each name must match
    // its type, or the wrong component is described.
    registry.Describe<KaltrixMultiplayer::AnimationControllerManager>(
        "KaltrixMultiplayer.AnimationControllerManager");
    registry.Describe<GameMenuController>("GameMenuController");
    registry.Describe<GameManager>("GameManager");
    registry.Describe<ModuleAudio>("ModuleAudio");
}

/*
 * Makes the challenge's behaviours known to the registry, each under a string equal to its class
 * name.
 */
#include "challenge/ChallengeRegistration.h"

#include "challenge/ARChallengeAPIManager.h"
#include "challenge/ARChallengeManager.h"
#include "challenge/ARChallengeScoreManager.h"
#include "challenge/ARChallengeShuffleManager.h"
#include "challenge/ARChallengeTimeManager.h"
#include "challenge/CheckCorrectDragScore.h"
#include "challenge/CheckCorrectTriggerScore.h"
#include "challenge/CheckIncorrectDragScore.h"
#include "platform/engine/registry/Registry.h"

// The string is a literal apart from the template argument, so renaming a class does not change
// the name it is registered under. A further type needs both its include and its own line here.
void RegisterChallengeTypes(Registry& registry) {
    registry.Describe<ARChallengeManager>("ARChallengeManager");
    registry.Describe<ARChallengeAPIManager>("ARChallengeAPIManager");
    registry.Describe<ARChallengeShuffleManager>("ARChallengeShuffleManager");
    registry.Describe<ARChallengeScoreManager>("ARChallengeScoreManager");
    registry.Describe<ARChallengeTimeManager>("ARChallengeTimeManager");
    registry.Describe<CheckCorrectDragScore>("CheckCorrectDragScore");
    registry.Describe<CheckIncorrectDragScore>("CheckIncorrectDragScore");
    registry.Describe<CheckCorrectTriggerScore>("CheckCorrectTriggerScore");
}

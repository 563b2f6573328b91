/*
 * Reports a question as solved when its answer object is enabled, going through the shuffle
 * manager's instance to the score manager.
 */
#include "challenge/CheckCorrectDragScore.h"

#include "challenge/ARChallengeScoreManager.h"
#include "challenge/ARChallengeShuffleManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/registry/TypeBuilder.h"

// The run's Start fills in the score manager, so an object enabled before that records nothing.
void CheckCorrectDragScore::OnEnable() {
    ARChallengeShuffleManager* run = ARChallengeShuffleManager::GetInstance();
    if (ARChallengeScoreManager* score = run ? run->ChallengeScoreManager() : nullptr)
        score->CheckForCorrectOption(_dragObject.Get());
}

void CheckCorrectDragScore::Describe(TypeBuilder<CheckCorrectDragScore>& b) {
    b.ARCLASS_FIELD(CheckCorrectDragScore, _dragObject);
}

/*
 * Reports a question as unsolved when its wrong-answer object is enabled, the counterpart of
 * CheckCorrectDragScore.
 */
#include "challenge/CheckIncorrectDragScore.h"

#include "challenge/ARChallengeScoreManager.h"
#include "challenge/ARChallengeShuffleManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/registry/TypeBuilder.h"

// The score table keeps the latest report, so a wrong answer shown after a right one leaves the
// question unsolved.
void CheckIncorrectDragScore::OnEnable() {
    ARChallengeShuffleManager* run = ARChallengeShuffleManager::GetInstance();
    if (ARChallengeScoreManager* score = run ? run->ChallengeScoreManager() : nullptr)
        score->CheckForIncorrectOption(_dragObject.Get());
}

void CheckIncorrectDragScore::Describe(TypeBuilder<CheckIncorrectDragScore>& b) {
    b.ARCLASS_FIELD(CheckIncorrectDragScore, _dragObject);
}

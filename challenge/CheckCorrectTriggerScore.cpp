/*
 * Turns the first trigger contact of a question into a solved or unsolved report, then ignores
 * further contacts.
 */
#include "challenge/CheckCorrectTriggerScore.h"

#include "challenge/ARChallengeScoreManager.h"
#include "challenge/ARChallengeShuffleManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/registry/TypeBuilder.h"

void CheckCorrectTriggerScore::OnTriggerEnter(Collider& other) {
    if (_checkWinner)
        return;
    ARChallengeShuffleManager* run = ARChallengeShuffleManager::GetInstance();
    ARChallengeScoreManager* score = run ? run->ChallengeScoreManager() : nullptr;
    const SceneObject* correct = _correctOption.Get();
    // The tag decides, not the identity, so another object with the same tag also solves the
    // question. An unset correct option makes the answer wrong.
    if (correct && other.Object().Tag() == correct->Tag()) {
        if (score)
            score->CheckForCorrectOption(&Object());
        Log::Info("Bug win call");
    } else {
        if (score)
            score->CheckForIncorrectOption(&Object());
        Log::Info("Bug loose call");
    }
    // Set after either outcome, and also when there was no score manager to report to, so a wrong
    // first answer cannot be corrected by a second contact.
    _checkWinner = true;
}

void CheckCorrectTriggerScore::Describe(TypeBuilder<CheckCorrectTriggerScore>& b) {
    b.ARCLASS_FIELD(CheckCorrectTriggerScore, _correctOption);
}

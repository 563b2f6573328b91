/*
 * Keeps one solved flag per question name and counts the flags at the end. Start registers the
 * run's questions as unsolved, the two option checks overwrite the flag as answers come in, and
 * CalculateFinalScore returns the solved count and stores the wrong count beside it.
 */
#include "challenge/ARChallengeScoreManager.h"

#include "challenge/ARChallengeShuffleManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/registry/TypeBuilder.h"

void ARChallengeScoreManager::Start() {
    ARChallengeShuffleManager* run = GetComponent<ARChallengeShuffleManager>();
    if (!run)
        return;
    // Questions are keyed by name, so two with the same name would share one flag.
    for (const Ref<SceneObject>& question : run->_challengeList) {
        if (SceneObject* q = question.Get())
            _selectedOptions[q->Name()] = false;
    }
}

void ARChallengeScoreManager::CheckForCorrectOption(SceneObject* question) {
    // The latest answer counts: a wrong choice afterwards sets the flag back to false.
    if (question)
        _selectedOptions[question->Name()] = true;
}

void ARChallengeScoreManager::CheckForIncorrectOption(SceneObject* question) {
    if (question)
        _selectedOptions[question->Name()] = false;
}

int ARChallengeScoreManager::CalculateFinalScore() {
    int score = 0;
    for (const auto& [name, solved] : _selectedOptions)
        score += solved ? 1 : 0;
    const ARChallengeShuffleManager* run = GetComponent<ARChallengeShuffleManager>();
    // Derived from the length of the run, so unanswered questions count as wrong: 5 challenges
    // with 3 solved give 2.
    wrongAttemps = (run ? run->ChallengesLength() : 0) - score;
    Log::Info("Final score " + std::to_string(score));
    Log::Info("Wrong attemps " + std::to_string(wrongAttemps));
    return score;
}

void ARChallengeScoreManager::Describe(TypeBuilder<ARChallengeScoreManager>& b) {
    b.ARCLASS_OPERATION(ARChallengeScoreManager, CheckForCorrectOption)
        .ARCLASS_OPERATION(ARChallengeScoreManager, CheckForIncorrectOption);
}

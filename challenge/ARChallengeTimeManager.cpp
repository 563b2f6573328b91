/*
 * Advances the run's two clocks by the frame time, each only while its flag on the shuffle manager
 * is set. NextChallenge sets the flags and zeroes the per-question time, so this class depends on
 * the shuffle manager being on the same object; without it, Update does nothing.
 */
#include "challenge/ARChallengeTimeManager.h"

#include <string>

#include "challenge/ARChallengeAPIManager.h"
#include "challenge/ARChallengeShuffleManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/registry/TypeBuilder.h"
#include "platform/engine/ui/Text.h"

void ARChallengeTimeManager::Start() {
    run = GetComponent<ARChallengeShuffleManager>();
}

void ARChallengeTimeManager::Update() {
    ARChallengeShuffleManager* r = run.Get();
    if (!r)
        return;
    if (r->_quizSkipNotify) {
        _skipQuestionFrames += Time::DeltaTime();
        _secondsToSkip = static_cast<int>(_skipQuestionFrames);
        // Whole seconds are compared, so with a limit of 15 an elapsed 14.9 still waits and 15.0
        // offers Next. Clearing the flag stops this clock until NextChallenge sets it again.
        if (_secondsToSkip >= _skipQuestionTime) {
            _skipQuestionFrames = 0;
            r->_quizSkipNotify = false;
            if (SceneObject* next = r->NextButton(); next && !next->ActiveSelf())
                next->SetActive(true);
        }
    }
    if (r->_quizStartNofify) {
        _quizTimeFrame += Time::DeltaTime();
        _timeInSecond = static_cast<int>(_quizTimeFrame);
        // Dropping the fraction keeps the last second on display: of 220 seconds, 219.9 elapsed
        // gives 1 and 220.0 gives 0.
        const int remaining = _totalTimeForQuiz - _timeInSecond;
        if (Text* text = r->TimerText())
            text->SetText(std::to_string(remaining));
        if (remaining <= 0) {
            if (ARChallengeAPIManager* api = ARChallengeAPIManager::Instance()) {
                api->SubmitChallengeScore();
            } else {
                Log::Error("No challenge submission in this scene");
                // Stops the countdown here, so the error is logged once and not on every later
                // frame.
                r->_quizStartNofify = false;
            }
            if (SceneObject* panel = r->TimerPanel())
                panel->SetActive(false);
        }
    }
}

void ARChallengeTimeManager::Describe(TypeBuilder<ARChallengeTimeManager>& b) {
    b.ARCLASS_FIELD(ARChallengeTimeManager, _totalTimeForQuiz)
        .ARCLASS_FIELD(ARChallengeTimeManager, _skipQuestionTime);
}

/*
 * Counts down once a second and hides its own object at the end. OnEnable loads the counter from
 * the upper limit, and Start then schedules the ticks and plays the clip.
 */
#include "lessons/CountDownManager.h"

#include <string>

#include "lessons/SpaceLessonSound.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/registry/TypeBuilder.h"
#include "platform/engine/ui/Text.h"

void CountDownManager::OnEnable() {
    _counter = _countdownMaxLimit;
    CountdownCompleteTime = _countdownMaxLimit;
    hasCountdownCompleted = false;
}

void CountDownManager::Start() {
    InvokeRepeating("Counter", 1, 1, [this] { Counter(); });
    PlaySpaceLessonClip(0);
}

void CountDownManager::Counter() {
    // Tested before the decrement, so zero is never shown: from a limit of 3 the text reads 2,
    // then 1, and the third call completes.
    if (_counter < 2) {
        hasCountdownCompleted = true;
        // Hiding the object also ends the repeating call.
        Object().SetActive(false);
        return;
    }
    --_counter;
    SetText(_countDownText, std::to_string(_counter));
}

void CountDownManager::Describe(TypeBuilder<CountDownManager>& b) {
    b.ARCLASS_FIELD(CountDownManager, _countDownText)
        .ARCLASS_FIELD(CountDownManager, _countdownMinLimit)
        .ARCLASS_FIELD(CountDownManager, _countdownMaxLimit);
}

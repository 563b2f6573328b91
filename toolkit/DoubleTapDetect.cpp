/*
 * Turns double taps into alternating forward and back steps. Touches are polled each frame and
 * pointer clicks arrive as events; both end in Step, which shares the one toggle. The templates
 * serve the global and the namespaced class, whose stepper types differ.
 */
#include "toolkit/DoubleTapDetect.h"

#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/ui/PointerEventData.h"

namespace {

// One double tap: back when the toggle is set, else forward; flips the toggle.
template <class Stepper> void Step(Stepper* stepper, bool& doubleTap, bool logs) {
    // The toggle flips even without a stepper.
    if (doubleTap) {
        if (stepper)
            stepper->PreviousAnimation();
        if (logs)
            Log::Info("Previous anim");
        doubleTap = false;
    } else {
        if (stepper)
            stepper->NextAnimation();
        if (logs)
            Log::Info("Next anim");
        doubleTap = true;
    }
}

template <class Stepper> void ScanTouches(Stepper* stepper, bool& doubleTap) {
    for (int i = 0; i < Input::TouchCount(); ++i) {
        const Touch t = Input::GetTouch(i);
        // Only the frame in which the touch begins counts, so holding the finger down does not
        // step again.
        if (t.phase == TouchPhase::Began && t.tapCount == 2)
            Step(stepper, doubleTap, false);
    }
}

template <class Stepper> void Click(Stepper* stepper, bool& doubleTap, const PointerEventData& eventData) {
    // Exactly 2, so a third quick click does not step once more.
    if (eventData.clickCount != 2)
        return;
    Log::Info("double click");
    Step(stepper, doubleTap, true);
}

} // namespace

void DoubleTapDetect::OnEnable() {
    // After each enabling, the first double tap goes forward.
    doubleTap = false;
}

void DoubleTapDetect::Update() {
    ScanTouches(_animationControllerManager.Get(), doubleTap);
}

void DoubleTapDetect::OnPointerClick(PointerEventData& eventData) {
    Click(_animationControllerManager.Get(), doubleTap, eventData);
}

void DoubleTapDetect::Describe(TypeBuilder<DoubleTapDetect>& b) {
    b.ARCLASS_FIELD(DoubleTapDetect, _animationControllerManager);
}

namespace KaltrixMultiplayer {

void DoubleTapDetect::OnEnable() {
    doubleTap = false;
}

void DoubleTapDetect::Update() {
    if (Input::TouchCount() > 0)
        ScanTouches(_animationControllerManager.Get(), doubleTap);
}

void DoubleTapDetect::OnPointerClick(PointerEventData& eventData) {
    Click(_animationControllerManager.Get(), doubleTap, eventData);
}

void DoubleTapDetect::ChangeToNextAnimation() {
    // Moves no animation itself; the next double tap then steps back.
    doubleTap = true;
}

void DoubleTapDetect::Describe(TypeBuilder<DoubleTapDetect>& b) {
    b.ARCLASS_FIELD(DoubleTapDetect, _animationControllerManager)
        .ARCLASS_OPERATION(DoubleTapDetect, ChangeToNextAnimation);
}

} // namespace KaltrixMultiplayer

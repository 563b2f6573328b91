/*
 * Times a held press frame by frame and acts once it outlasts tapDetectDuration. The pointer
 * handlers arm and disarm checkForTap, while Update measures the first touch and passes status on,
 * flipping it afterwards so that calls alternate.
 */
#include "toolkit/KaltrixMultiplayer/LongTapDetect.h"

#include "platform/engine/Input.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"

namespace KaltrixMultiplayer {

void LongTapDetect::Start() {
    // HideAndShow passes over objects with this one's name, so the default keeps the pressed
    // object visible.
    if (!objectToHide)
        objectToHide.Reset(&Object());
}

void LongTapDetect::OnPointerDown(PointerEventData&) {
    checkForTap = true;
    // The press and its touch's first frame are the same moment; whichever of
    // them this frame delivers first, the timing starts here.
    tapStartTime = static_cast<float>(Time::Now());
}

void LongTapDetect::OnPointerUp(PointerEventData&) {
    checkForTap = false;
}

void LongTapDetect::Update() {
    // A press that comes without a touch arms the flag but never fires.
    if (!checkForTap || Input::TouchCount() < 1)
        return;
    const Touch t = Input::GetTouch(0);
    const float now = static_cast<float>(Time::Now());
    if (t.phase == TouchPhase::Began) {
        tapStartTime = now;
        return;
    }
    // With a duration of 3 and a press at 10, time 13 does not fire yet; the first later frame
    // does.
    if (now - tapStartTime > tapDetectDuration) {
        if (ObjectHideAndShowUtility* utility = hideAndShowUtility.Get())
            utility->HideAndShow(status, objectToHide.Get());
        checkForTap = false;
        status = !status;
    }
}

void LongTapDetect::Describe(TypeBuilder<LongTapDetect>& b) {
    b.ARCLASS_FIELD(LongTapDetect, hideAndShowUtility)
        .ARCLASS_FIELD(LongTapDetect, objectToHide)
        .ARCLASS_FIELD(LongTapDetect, tapDetectDuration);
}

} // namespace KaltrixMultiplayer

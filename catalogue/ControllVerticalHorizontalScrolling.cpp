/*
 * Switches a panel on while the first finger is above its touch-down point and off again when it
 * lifts. Update reads the touch each frame and compares it with the position saved when the touch
 * began.
 */
#include "catalogue/ControllVerticalHorizontalScrolling.h"

#include "platform/engine/Input.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/registry/TypeBuilder.h"

void ControllVerticalHorizontalScrolling::Start() {
    SetActive(screenFader, true);
}

void ControllVerticalHorizontalScrolling::Update() {
    if (Input::TouchCount() == 0)
        return;
    const Touch touch = Input::GetTouch(0);
    switch (touch.phase) {
    case TouchPhase::Began:
        startPos = touch.position;
        directionChosen = false;
        SetActive(ColliderPanel, false);
        break;
    case TouchPhase::Moved:
        direction = touch.position - startPos;
        // Needs more than one unit upwards: from 200, 201 leaves the panel off and 202 raises it.
        // Dragging back down lowers it again.
        SetActive(ColliderPanel, touch.position.y - startPos.y > 1);
        break;
    case TouchPhase::Ended:
        directionChosen = true;
        SetActive(ColliderPanel, false);
        break;
    case TouchPhase::Stationary:
    case TouchPhase::Canceled:
        break;
    }
}

void ControllVerticalHorizontalScrolling::Describe(TypeBuilder<ControllVerticalHorizontalScrolling>& b) {
    b.ARCLASS_FIELD(ControllVerticalHorizontalScrolling, ColliderPanel)
        .ARCLASS_FIELD(ControllVerticalHorizontalScrolling, screenFader);
}

/*
 * Drags an object with touch 0 while exactly two fingers are down. Start fixes four world-space
 * edge points from the object's first position, and Update clamps each move against them, so the
 * allowed range does not travel with the object.
 */
#include "toolkit/TouchScrollUpDown.h"

#include "platform/engine/Input.h"
#include "platform/engine/SceneObject.h"
#include "toolkit/UtilityContent.h"

void TouchScrollUpDown::Start() {
    _moveObject.Reset(&Object());
    const Vector3 p = GetTransform().Position();
    _targetLeftPosition = p + Vector3::Right() * leftLimit;
    _targetRightPosition = p + Vector3::Right() * rightLimit;
    _targetUpPosition = p + Vector3::Up() * UpLimit;
    _targetDownPosition = p + Vector3::Up() * DownLimit;
}

void TouchScrollUpDown::Update() {
    if (UtilityContent::IsPointerOverUIObject() || Input::TouchCount() != 2)
        return;
    const Touch t0 = Input::GetTouch(0);
    if (t0.phase != TouchPhase::Moved)
        return;
    deltaPos = {t0.deltaPosition.x, t0.deltaPosition.y, 0};
    Transform& t = _moveObject->GetTransform();
    const Vector3 p = t.Position();
    // With a start at x = 2 and limits of -1 and 1, x stays within 1 to 3: a scaled move of 5 from
    // 2.5 ends at 3. z is kept.
    t.SetPosition({Mathf::Clamp(p.x + deltaPos.x * speed, _targetLeftPosition.x, _targetRightPosition.x),
                   Mathf::Clamp(p.y + deltaPos.y * speed, _targetDownPosition.y, _targetUpPosition.y), p.z});
}

void TouchScrollUpDown::Describe(TypeBuilder<TouchScrollUpDown>& b) {
    b.ARCLASS_FIELD(TouchScrollUpDown, speed)
        .ARCLASS_FIELD(TouchScrollUpDown, leftLimit)
        .ARCLASS_FIELD(TouchScrollUpDown, rightLimit)
        .ARCLASS_FIELD(TouchScrollUpDown, DownLimit)
        .ARCLASS_FIELD(TouchScrollUpDown, UpLimit);
}

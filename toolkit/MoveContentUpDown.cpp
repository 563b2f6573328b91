/*
 * Eases its object between two world positions fixed in Start. The button methods only set flags,
 * and Update does the moving. Start must run first, as Update uses _moveObject without a check.
 */
#include "toolkit/MoveContentUpDown.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"

void MoveContentUpDown::Start() {
    _moveObject.Reset(&Object());
    const Vector3 p = GetTransform().Position();
    minDownLimit = p.y;
    // A start height of 2 with a limit of 1 gives a target height of 3.
    _targetMaxPosition = p + Vector3::Up() * maxUpLimit;
    _targetMinPosition = p;
}

void MoveContentUpDown::Update() {
    Transform& t = _moveObject->GetTransform();
    // A share of the remaining way, so movement slows near the target: at speed 1, 0.02 s covers
    // 2%.
    const float step = Time::DeltaTime() * speed;
    if (moveUp)
        t.SetPosition(Vector3::Lerp(t.Position(), _targetMaxPosition, step));
    if (moveDown)
        t.SetPosition(Vector3::Lerp(t.Position(), _targetMinPosition, step));
}

void MoveContentUpDown::MoveContentUp() {
    // The flags are set as a pair so that Update never pulls both ways at once.
    moveUp = true;
    moveDown = false;
}

void MoveContentUpDown::MoveContentDown() {
    moveUp = false;
    moveDown = true;
}

void MoveContentUpDown::ReleaseTap() {
    moveUp = false;
    moveDown = false;
}

void MoveContentUpDown::Describe(TypeBuilder<MoveContentUpDown>& b) {
    b.ARCLASS_FIELD(MoveContentUpDown, speed)
        .ARCLASS_FIELD(MoveContentUpDown, maxUpLimit)
        .ARCLASS_OPERATION(MoveContentUpDown, MoveContentUp)
        .ARCLASS_OPERATION(MoveContentUpDown, MoveContentDown)
        .ARCLASS_OPERATION(MoveContentUpDown, ReleaseTap);
}

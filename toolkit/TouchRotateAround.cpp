/*
 * Turns objects by finger or pointer drag in three variants. The first two rotate a pivot through
 * TurnByTouch and ignore touches over UI; the third rotates its own object from pointer down until
 * pointer up.
 */
#include "toolkit/TouchRotateAround.h"

#include "platform/engine/Input.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/ui/EventSystem.h"
#include "toolkit/UtilityContent.h"

void TurnByTouch(SceneObject& pivot, float speed) {
    // Needs at least one touch, which both callers check first. A 50-pixel drag to the right with
    // dt 0.02 and speed 10 gives -10 degrees.
    const float degrees = -(Input::GetTouch(0).deltaPosition.x * Time::DeltaTime() * speed);
    pivot.GetTransform().Rotate(Vector3::Up(), degrees, Space::Self);
}

void TouchRotateAround::Start() {
    // Without a parent the pivot is empty and Update turns nothing.
    Transform* parent = GetTransform().Parent();
    pivotTransform.Reset(parent ? &parent->Object() : nullptr);
}

void TouchRotateAround::Update() {
    // Exactly one finger is required, so a two-finger pinch doesn't turn the pivot as well.
    if (Input::TouchCount() != 1 || UtilityContent::IsPointerOverUIObject())
        return;
    if (SceneObject* pivot = pivotTransform.Get())
        TurnByTouch(*pivot, _speed);
}

void TouchRotateAround::Describe(TypeBuilder<TouchRotateAround>& b) {
    b.ARCLASS_FIELD(TouchRotateAround, _speed);
}

// Its own copy of the UI test, as the behaviour always had it.
bool TouchRotateAroundTransform::IsPointerOverUIObject() {
    EventSystem* events = EventSystem::Current();
    if (!events)
        return false;
    const Vector2 pointer = Input::TouchCount() > 0 ? Input::GetTouch(0).position : Input::MousePosition();
    return events->IsPressOverUi() || !events->RaycastAll(pointer).empty();
}

void TouchRotateAroundTransform::Update() {
    // Extra fingers are allowed here; the first touch alone sets the turn.
    if (Input::TouchCount() < 1 || IsPointerOverUIObject())
        return;
    if (SceneObject* pivot = pivotTransform.Get())
        TurnByTouch(*pivot, _speed);
}

void TouchRotateAroundTransform::Describe(TypeBuilder<TouchRotateAroundTransform>& b) {
    b.ARCLASS_FIELD(TouchRotateAroundTransform, pivotTransform)
        .ARCLASS_FIELD(TouchRotateAroundTransform, _speed);
}

void TouchRotateAround360::OnPointerDown(PointerEventData&) {
    dragging_ = true;
}

void TouchRotateAround360::OnPointerUp(PointerEventData&) {
    dragging_ = false;
}

void TouchRotateAround360::Update() {
    if (!dragging_)
        return;
    Transform& t = GetTransform();
    const float horizontal = Input::GetAxis("Mouse X");
    const float vertical = Input::GetAxis("Mouse Y");
    // World axes through the object's own position turn it without moving it. No delta time is
    // applied, so `rotationSpeed` is degrees per axis unit.
    t.RotateAround(t.Position(), Vector3::Up(), -(horizontal * rotationSpeed));
    t.RotateAround(t.Position(), Vector3::Right(), vertical * rotationSpeed);
}

void TouchRotateAround360::Describe(TypeBuilder<TouchRotateAround360>& b) {
    b.ARCLASS_FIELD(TouchRotateAround360, rotationSpeed);
}

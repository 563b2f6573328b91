/*
 * Turns a pointer position into a direction and moves the knob to match. Press and drag go through
 * SetFromPointer, which scales the position by the base's screen rectangle; release and disabling
 * send zero. These paths end in Set, which keeps the direction and places the knob.
 */
#include "platform/engine/ui/Joystick.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/registry/TypeBuilder.h"
#include "platform/engine/ui/PointerEventData.h"
#include "platform/engine/ui/RectTransform.h"

void Joystick::OnPointerDown(PointerEventData& eventData) {
    SetFromPointer(eventData);
}

void Joystick::OnInitializePotentialDrag(PointerEventData& eventData) {
    eventData.used = true;
}

void Joystick::OnDrag(PointerEventData& eventData) {
    SetFromPointer(eventData);
}

void Joystick::OnPointerUp(PointerEventData&) {
    Set({0, 0});
}

void Joystick::OnDisable() {
    Set({0, 0});
}

void Joystick::SetFromPointer(const PointerEventData& eventData) {
    const RectTransform* base = GetComponent<RectTransform>();
    if (!base)
        return;
    const Rect screen = base->ScreenRect();
    if (screen.width <= 0 || screen.height <= 0)
        return;
    const Vector2 centre = screen.center();
    // For a base 100 wide centred at x 200, a pointer at 225 gives 0.5 and one at 300 gives 2,
    // which the clamp below brings to 1.
    const Vector2 offset{(eventData.position.x - centre.x) / (screen.width / 2),
                         (eventData.position.y - centre.y) / (screen.height / 2)};
    Set(Vector2::ClampMagnitude(offset, 1));
}

void Joystick::Set(Vector2 input) {
    // Stored before the check, so the direction works without a knob.
    input_ = input;
    RectTransform* knob = handle.Get();
    const RectTransform* base = GetComponent<RectTransform>();
    if (!knob || !base)
        return;
    const Rect rect = base->GetRect();
    knob->SetAnchoredPosition({input.x * rect.width / 2, input.y * rect.height / 2});
}

void Joystick::Describe(TypeBuilder<Joystick>& b) {
    b.ARCLASS_FIELD(Joystick, handle);
}

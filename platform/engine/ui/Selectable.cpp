/*
 * Turns pointer and selection events into flags, and the flags into a tint. The handlers just
 * record what happened; LateUpdate works out the state afresh each frame and writes it to the
 * target graphic, so a change to `interactable`, a canvas group or the colours shows without any
 * notification.
 */
#include "platform/engine/ui/Selectable.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/registry/TypeBuilder.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/EventSystem.h"

bool Selectable::IsInteractable() const {
    return interactable && CanvasGroup::EffectiveInteractable(Object());
}

Color Selectable::StateColor() const {
    if (!IsInteractable())
        return colors.disabledColor;
    // Pressed is tested before highlighted because a pressed control also has the pointer inside;
    // the other order would hide pressedColor. Sliding off while holding drops the pressed tint,
    // and sliding back restores it.
    if (IsPressed())
        return colors.pressedColor;
    if (IsHighlighted())
        return colors.highlightedColor;
    if (selected_)
        return colors.selectedColor;
    return colors.normalColor;
}

void Selectable::Awake() {
    if (!targetGraphic)
        targetGraphic.Reset(Object().GetComponent<Graphic>());
}

void Selectable::LateUpdate() {
    Graphic* graphic = targetGraphic.Get();
    if (!graphic || transition != Transition::ColorTint)
        return;
    graphic->tint = StateColor() * colors.colorMultiplier;
}

void Selectable::OnDisable() {
    // Dropped so that a control disabled in mid-press does not come back looking pressed.
    // selected_ is left to OnSelect and OnDeselect.
    pointerDown_ = false;
    pointerInside_ = false;
    if (Graphic* graphic = targetGraphic.Get(); graphic && transition == Transition::ColorTint) {
        graphic->tint = Color::White();
    }
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (!IsInteractable())
        return;
    pointerDown_ = true;
    if (EventSystem* events = EventSystem::Current())
        events->SetSelectedGameObject(&Object());
}

void Selectable::OnPointerUp(PointerEventData&) {
    // Cleared without asking IsInteractable, so a control made non-interactable during a press
    // still gets its release.
    pointerDown_ = false;
}
void Selectable::OnPointerEnter(PointerEventData&) {
    pointerInside_ = true;
}
void Selectable::OnPointerExit(PointerEventData&) {
    pointerInside_ = false;
}
void Selectable::OnSelect() {
    selected_ = true;
}
void Selectable::OnDeselect() {
    selected_ = false;
}

void Selectable::Describe(TypeBuilder<Selectable>& b) {
    b.ARCLASS_FIELD(Selectable, interactable)
        .ARCLASS_FIELD(Selectable, transition, {"None", "ColorTint"})
        .ARCLASS_FIELD(Selectable, targetGraphic);
    // The tints of the states, as flat fields.
    const auto tint = [&b](std::string name, Color ColorBlock::*member) {
        // The accessors copy `member`, since the helper's parameter is gone once it returns.
        b.Property<Color>(
            std::move(name), [member](const Selectable& s) { return s.colors.*member; },
            [member](Selectable& s, Color c) { s.colors.*member = c; });
    };
    tint("normalColor", &ColorBlock::normalColor);
    tint("highlightedColor", &ColorBlock::highlightedColor);
    tint("pressedColor", &ColorBlock::pressedColor);
    tint("selectedColor", &ColorBlock::selectedColor);
    tint("disabledColor", &ColorBlock::disabledColor);
}

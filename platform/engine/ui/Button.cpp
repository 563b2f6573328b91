/*
 * Turns a left click or a direct Press call into onClick, refusing it while the button is
 * disabled, inactive or not interactable.
 */
#include "platform/engine/ui/Button.h"

#include "platform/engine/registry/TypeBuilder.h"
#include "platform/engine/ui/PointerEventData.h"

void Button::Press() {
    if (!IsActiveAndEnabled() || !IsInteractable())
        return;
    onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left)
        return;
    Press();
}

void Button::Describe(TypeBuilder<Button>& b) {
    b.Include<Selectable>().ARCLASS_OPERATION(Button, Press);
}

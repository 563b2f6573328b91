/*
 * Holds an on/off state and settles each change with the toggle's group before showing it and
 * raising the event. Set is the single path for clicks and code; it calls into the group, which
 * may call Set on the other toggles in turn.
 */
#include "platform/engine/ui/Toggle.h"

#include "platform/engine/registry/TypeBuilder.h"
#include "platform/engine/ui/PointerEventData.h"
#include "platform/engine/ui/ToggleGroup.h"

void Toggle::SetGroup(ToggleGroup* newGroup) {
    if (ToggleGroup* old = group.Get(); old && old != newGroup)
        old->UnregisterToggle(*this);
    group.Reset(newGroup);
    // A toggle that is not active yet joins later, in OnEnable. It must be registered before the
    // others are told to go off, since the last one on gives way only if the group can see another
    // that is on.
    if (newGroup && IsActiveAndEnabled()) {
        newGroup->RegisterToggle(*this);
        if (isOn_)
            newGroup->NotifyToggleOn(*this, true);
    }
}

void Toggle::Awake() {
    Selectable::Awake();
    ShowGraphic();
}

void Toggle::OnEnable() {
    if (ToggleGroup* g = group.Get())
        g->RegisterToggle(*this);
    ShowGraphic();
}

void Toggle::OnDisable() {
    Selectable::OnDisable();
    if (ToggleGroup* g = group.Get())
        g->UnregisterToggle(*this);
}

void Toggle::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left || !IsActiveAndEnabled() || !IsInteractable())
        return;
    SetIsOn(!isOn_);
}

void Toggle::Set(bool on, bool notify) {
    if (isOn_ == on)
        return;
    // Stored before the group is asked, so that AnyTogglesOn already counts the new state. Turning
    // B on while A is on switches A off first, and A's event comes before B's.
    isOn_ = on;
    ToggleGroup* g = group.Get();
    if (g && g->IsActiveAndEnabled() && IsActiveAndEnabled()) {
        // The last toggle on in a group that needs one stays on.
        if (isOn_ || (!g->AnyTogglesOn() && !g->allowSwitchOff)) {
            isOn_ = true;
            g->NotifyToggleOn(*this, notify);
        }
    }
    ShowGraphic();
    // If the group turned the toggle back on, isOn_ differs from the request and no event is
    // raised.
    if (notify && isOn_ == on)
        onValueChanged.Invoke(isOn_);
}

void Toggle::ShowGraphic() {
    if (Graphic* g = graphic.Get())
        g->SetEnabled(isOn_);
}

void Toggle::Describe(TypeBuilder<Toggle>& b) {
    // isOn from a file does not notify: nothing listens yet.
    b.Include<Selectable>()
        .Property<bool>(
            "isOn", [](const Toggle& t) { return t.IsOn(); },
            [](Toggle& t, bool on) { t.SetIsOnWithoutNotify(on); })
        .ARCLASS_FIELD(Toggle, graphic)
        .ARCLASS_FIELD(Toggle, group)
        .ARCLASS_OPERATION(Toggle, SetIsOn);
}

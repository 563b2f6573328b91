/*
 * Enforces the group's rule by calling back into its toggles. Toggles register themselves, report
 * when they turn on, and are switched off through their own setters, which consult AnyTogglesOn
 * and allowSwitchOff again.
 */
#include "platform/engine/ui/ToggleGroup.h"

#include <algorithm>

#include "platform/engine/registry/TypeBuilder.h"
#include "platform/engine/ui/Toggle.h"

std::vector<Toggle*> ToggleGroup::Members() const {
    // A fresh list, so toggles that join or leave during a caller's loop do not disturb it.
    std::vector<Toggle*> members;
    for (auto& ref : toggles_) {
        // A toggle moved to another group by assigning its field is no member.
        if (Toggle* t = ref.Get(); t && t->group.Get() == this)
            members.push_back(t);
    }
    return members;
}

void ToggleGroup::Start() {
    EnsureValidState();
}

bool ToggleGroup::AnyTogglesOn() const {
    for (Toggle* t : Members()) {
        if (t->IsOn())
            return true;
    }
    return false;
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> on;
    for (Toggle* t : Members()) {
        if (t->IsOn())
            on.push_back(t);
    }
    return on;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    const bool allowed = allowSwitchOff;
    // Lifted for the loop, because otherwise the last toggle on would turn itself back on in
    // Toggle::Set.
    allowSwitchOff = true;
    for (Toggle* t : Members()) {
        if (notify) {
            t->SetIsOn(false);
        } else {
            t->SetIsOnWithoutNotify(false);
        }
    }
    allowSwitchOff = allowed;
}

void ToggleGroup::EnsureValidState() {
    const std::vector<Toggle*> members = Members();
    if (!allowSwitchOff && !AnyTogglesOn() && !members.empty())
        members.front()->SetIsOn(true);
    // Collected after the step above, so it includes a toggle just turned on. With A, B and C on,
    // B and C go off; A stays on throughout, which is what lets them.
    const std::vector<Toggle*> on = ActiveToggles();
    for (size_t i = 1; i < on.size(); ++i)
        on[i]->SetIsOn(false);
}

void ToggleGroup::RegisterToggle(Toggle& toggle) {
    // Both SetGroup and OnEnable register, so a toggle may arrive twice; it keeps its first place
    // in the order.
    for (auto& ref : toggles_) {
        if (ref.Get() == &toggle)
            return;
    }
    toggles_.emplace_back(&toggle);
}

void ToggleGroup::UnregisterToggle(Toggle& toggle) {
    // Also sweeps out references whose toggle is gone.
    std::erase_if(toggles_, [&](const Ref<Toggle>& ref) { return !ref || ref.Get() == &toggle; });
}

void ToggleGroup::NotifyToggleOn(Toggle& toggle, bool notify) {
    // The caller is already on at this point, so the others may switch off even when the group
    // needs one on. Those already off return at once from Toggle::Set.
    for (Toggle* t : Members()) {
        if (t == &toggle)
            continue;
        if (notify) {
            t->SetIsOn(false);
        } else {
            t->SetIsOnWithoutNotify(false);
        }
    }
}

void ToggleGroup::Describe(TypeBuilder<ToggleGroup>& b) {
    b.ARCLASS_FIELD(ToggleGroup, allowSwitchOff).ARCLASS_OPERATION(ToggleGroup, SetAllTogglesOff);
}

#pragma once

#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

template <class T> class TypeBuilder;

class Toggle;

// Keeps at most one of its toggles on (exactly one unless allowSwitchOff).
class ToggleGroup : public Behaviour {
  public:
    static void Describe(TypeBuilder<ToggleGroup>& b);

    bool allowSwitchOff = false;

    void Start() override;

    bool AnyTogglesOn() const;
    // The toggles that are on, in the order they joined.
    std::vector<Toggle*> ActiveToggles() const;
    void SetAllTogglesOff(bool notify = true);
    // One on, unless switching off is allowed; only the first on stays on.
    void EnsureValidState();

    // Called by the toggles.
    void RegisterToggle(Toggle& toggle);
    void UnregisterToggle(Toggle& toggle);
    void NotifyToggleOn(Toggle& toggle, bool notify);

  private:
    std::vector<Toggle*> Members() const;

    std::vector<Ref<Toggle>> toggles_;
};

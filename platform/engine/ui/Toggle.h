#pragma once

#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/engine/ui/Selectable.h"

template <class T> class TypeBuilder;

class ToggleGroup;

// An on/off control. A click flips it; in a group, turning one on turns the
// others off, and the last one on cannot be turned off unless the group
// allows it. `graphic` (the check mark) is shown exactly while on.
class Toggle : public Selectable, public IPointerClickHandler {
  public:
    static void Describe(TypeBuilder<Toggle>& b);

    Ref<Graphic> graphic;
    // Set before the toggle is enabled (a scene file) or through SetGroup.
    Ref<ToggleGroup> group;
    Event<bool> onValueChanged;

    bool IsOn() const { return isOn_; }
    void SetIsOn(bool on) { Set(on, true); }
    void SetIsOnWithoutNotify(bool on) { Set(on, false); }
    void SetGroup(ToggleGroup* newGroup);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnPointerClick(PointerEventData& eventData) override;

  private:
    void Set(bool on, bool notify);
    void ShowGraphic();

    bool isOn_ = true;
};

#pragma once

#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

template <class T> class TypeBuilder;

class Dropdown;
class InputField;
class SceneObject;
class Text;
class ToggleController;

// The parental-control PIN panel: turning the control on takes a four-character PIN
// entered twice; turning it off takes the stored PIN. The switch stores the state when
// its animation ends.
class SetParentalControl : public Behaviour {
  public:
    static void Describe(TypeBuilder<SetParentalControl>& b);

    Ref<SceneObject> m_parentalControlPanel;
    Ref<Text> m_panelInfo;
    Ref<Dropdown> m_hrsDropdown;
    Ref<InputField> m_pinField;
    Ref<InputField> m_confPinField;
    Ref<ToggleController> m_toggleController;
    std::vector<std::string> hrs = HourOptions();

    void OnEnable() override;
    void Start() override;

    void SetParentalController();

  private:
    static std::vector<std::string> HourOptions();
};

#include "menu/SetParentalControl.h"

#include "core/AppLocalDBManager.h"
#include "menu/ToggleController.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/registry/TypeBuilder.h"
#include "platform/engine/ui/Dropdown.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/Text.h"
#include "platform/store/PinHash.h"

namespace {

constexpr size_t kPinLength = 4;

// Characters, not bytes, so that a PIN typed in another script counts as typed.
size_t CharacterCount(const std::string& text) {
    size_t count = 0;
    for (unsigned char c : text)
        count += (c & 0xC0) != 0x80;
    return count;
}

void Refuse() {
    Log::Error("Pin and Confirm Pin does not match and pin must be 4 digit integers");
}

} // namespace

std::vector<std::string> SetParentalControl::HourOptions() {
    std::vector<std::string> options;
    for (int hour = 1; hour <= 23; ++hour)
        options.push_back(std::to_string(hour));
    return options;
}

void SetParentalControl::OnEnable() {
    ClearPinFields();
    const bool on = AppLocalDBManager::ParentalControlStatus();
    Log::Info(std::string("Toggle status ") + (on ? "true" : "false"));
    if (ToggleController* toggle = m_toggleController.Get())
        toggle->isOn = on;
}

void SetParentalControl::Start() {
    const bool off = !AppLocalDBManager::ParentalControlStatus();
    if (Dropdown* hours = m_hrsDropdown.Get()) {
        hours->ClearOptions();
        hours->AddOptions(hrs);
        hours->Object().SetActive(off);
    }
    if (InputField* confirm = m_confPinField.Get())
        confirm->Object().SetActive(off);
}

void SetParentalControl::SetParentalController() {
    const std::string pin = m_pinField ? m_pinField->GetText() : std::string();
    const bool turningOn = !AppLocalDBManager::ParentalControlStatus();
    const std::string confirm = m_confPinField ? m_confPinField->GetText() : std::string();
    // The stored PIN is a hash: it is only ever compared, never shown or sent.
    const bool matches =
        turningOn ? pin == confirm : PinHash::Matches(AppLocalDBManager::ParentalTogglePassword(), pin);
    // A PIN left typed would let the next person press Confirm again.
    ClearPinFields();
    if (CharacterCount(pin) != kPinLength || !matches) {
        Refuse();
        return;
    }
    if (turningOn)
        AppLocalDBManager::ParentalTogglePassword(PinHash::Hash(pin));
    if (ToggleController* toggle = m_toggleController.Get())
        toggle->Switching();
    if (SceneObject* panel = m_parentalControlPanel.Get())
        panel->SetActive(false);
}

void SetParentalControl::ClearPinFields() {
    for (InputField* field : {m_pinField.Get(), m_confPinField.Get()}) {
        if (field)
            field->SetText("");
    }
}

void SetParentalControl::Describe(TypeBuilder<SetParentalControl>& b) {
    b.ARCLASS_FIELD(SetParentalControl, m_parentalControlPanel)
        .ARCLASS_FIELD(SetParentalControl, m_panelInfo)
        .ARCLASS_FIELD(SetParentalControl, m_hrsDropdown)
        .ARCLASS_FIELD(SetParentalControl, m_pinField)
        .ARCLASS_FIELD(SetParentalControl, m_confPinField)
        .ARCLASS_FIELD(SetParentalControl, m_toggleController)
        .ARCLASS_FIELD(SetParentalControl, hrs)
        .ARCLASS_OPERATION(SetParentalControl, SetParentalController);
}

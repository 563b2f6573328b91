/*
 * Switches parental control on or off behind a PIN. The stored status decides what the PIN is
 * compared with: the confirmation field when turning on, the saved PIN when turning off. The
 * actual switch is left to the ToggleController, which OnEnable first brings in line with the
 * stored status.
 */
#include "menu/SetParentalControl.h"

#include "core/AppLocalDBManager.h"
#include "menu/ToggleController.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/registry/TypeBuilder.h"
#include "platform/engine/ui/Dropdown.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/Text.h"

namespace {

constexpr size_t kPinLength = 4;

// Characters, not bytes, so that a PIN typed in another script counts as typed.
size_t CharacterCount(const std::string& text) {
    size_t count = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx and are not counted: a two-byte character,
    // C3 A9 for instance, adds one.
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
    // The choices run from "1" to "23", both included.
    for (int hour = 1; hour <= 23; ++hour)
        options.push_back(std::to_string(hour));
    return options;
}

void SetParentalControl::OnEnable() {
    const bool on = AppLocalDBManager::ParentalControlStatus();
    Log::Info(std::string("Toggle status ") + (on ? "true" : "false"));
    if (ToggleController* toggle = m_toggleController.Get())
        toggle->isOn = on;
}

void SetParentalControl::Start() {
    // The hours and the confirmation field are needed only for turning control on, so they are
    // hidden while it is already on.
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
    const std::string expected = turningOn ? (m_confPinField ? m_confPinField->GetText() : std::string())
                                           : AppLocalDBManager::ParentalTogglePassword();
    // A refusal changes nothing and leaves the panel open for another try. A missing PIN field
    // reads as empty text and is refused by the length test.
    if (CharacterCount(pin) != kPinLength || pin != expected) {
        Refuse();
        return;
    }
    // Saved only when turning on, so that the later turning off has a PIN to compare with.
    if (turningOn)
        AppLocalDBManager::ParentalTogglePassword(pin);
    if (ToggleController* toggle = m_toggleController.Get())
        toggle->Switching();
    if (SceneObject* panel = m_parentalControlPanel.Get())
        panel->SetActive(false);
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

#pragma once

#include <string>

// The account forms whose controls can be locked while their request runs.
enum class AccountForm { SignIn, SignUp, UpdateProfile, ChangePin, ForgotPin };

// What an account form needs from the screen that hosts it: the request loader, the form
// locks and the message popup. The main menu controller implements it.
class AccountFormScreen {
  public:
    virtual void SetRequestLoaderActive(bool active) = 0;
    // true: the form's controls accept input.
    virtual void SetFormInteractable(AccountForm form, bool interactable) = 0;
    virtual void Display_WarningPopup(const std::string& msg) = 0;
    virtual void Display_SuccessPopup(const std::string& msg) = 0;

  protected:
    ~AccountFormScreen() = default;
};

#pragma once

#include <functional>
#include <string>

#include "core/AccountFormScreen.h"
#include "core/BackendResponse.h"
#include "platform/engine/Task.h"
#include "platform/http/WebRequest.h"

// The cycle every account form follows around its request. The form behaviour stops its
// own tasks, calls Submit, sends its request, classifies the outcome and then starts (or
// awaits) one of the status tasks below on its own task runner.
//
// The screen must outlive the form's tasks; both live in the main menu scene, whose
// teardown ends the tasks first.
class AccountFormCycle {
  public:
    AccountFormCycle(AccountFormScreen& screen, AccountForm form) : screen_(&screen), form_(form) {}

    // Shows the request loader and locks the form.
    void Submit() const;

    // Refusal: wait, hide the loader, warning popup with the message, wait, unlock.
    static Task RefusalStatus(AccountFormCycle cycle, std::string message);
    // The shared start of a success: wait, hide the loader, success popup. The form's own
    // closing steps (unlock, clear, close) follow, in the order each form has them.
    static Task SuccessStatus(AccountFormCycle cycle, std::string message);
    // A network error, an HTTP error or an answer that is not JSON: the form is restored
    // like a refusal and the warning names the failure (BackendResponse::FailureMessage),
    // so the screen is never left locked behind the loader. Nothing is stored.
    static Task FailureStatus(AccountFormCycle cycle, const WebRequest& request);
    // The status of a classified answer for the forms whose success is "status" and
    // "success_message" both present: the failure status, the form's own `success` with
    // the success message, or the refusal with the errors.
    static Task AnswerStatus(AccountFormCycle cycle, const WebRequest& request,
                             const ClassifiedResponse& response,
                             const std::function<Task(std::string)>& success);
    // A success that closes the form: the shared start, a wait, then unlock. The form
    // clears and closes itself after it.
    static Task ClosingSuccessStatus(AccountFormCycle cycle, std::string message);

    void Unlock() const;
    AccountFormScreen& Screen() const { return *screen_; }
    AccountForm Form() const { return form_; }

  private:
    AccountFormScreen* screen_;
    AccountForm form_;
};

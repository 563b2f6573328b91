/*
 * Drives an account form's screen through its request: Submit locks it, and one status task then
 * shows the outcome. AnswerStatus picks that task from the classified answer. Refusals and closing
 * successes unlock the form at the end.
 */
#include "core/AccountFormCycle.h"

#include "core/BackendResponse.h"
#include "core/GenericConstant.h"

void AccountFormCycle::Submit() const {
    screen_->SetRequestLoaderActive(true);
    screen_->SetFormInteractable(form_, false);
}

void AccountFormCycle::Unlock() const {
    screen_->SetFormInteractable(form_, true);
}

// The cycle and message are taken by value because the coroutine still uses them after its waits,
// when the caller's copies may be gone.
Task AccountFormCycle::RefusalStatus(AccountFormCycle cycle, std::string message) {
    co_await WaitSeconds(GenericConstant::BUTTON_INTRACTIVITY_WAITTIME);
    cycle.Screen().SetRequestLoaderActive(false);
    cycle.Screen().Display_WarningPopup(message);
    co_await WaitSeconds(GenericConstant::BUTTON_INTRACTIVITY_WAITTIME);
    cycle.Unlock();
}

// Leaves the form locked; the caller's closing steps unlock it.
Task AccountFormCycle::SuccessStatus(AccountFormCycle cycle, std::string message) {
    co_await WaitSeconds(GenericConstant::BUTTON_INTRACTIVITY_WAITTIME);
    cycle.Screen().SetRequestLoaderActive(false);
    cycle.Screen().Display_SuccessPopup(message);
}

// Not a coroutine: the message is built during the call, so the request reference is not needed
// after a wait.
Task AccountFormCycle::FailureStatus(AccountFormCycle cycle, const WebRequest& request) {
    return RefusalStatus(cycle, BackendResponse::FailureMessage(request));
}

Task AccountFormCycle::AnswerStatus(AccountFormCycle cycle, const WebRequest& request,
                                    const ClassifiedResponse& response,
                                    const std::function<Task(std::string)>& success) {
    if (response.Failed())
        return FailureStatus(cycle, request);
    if (BackendResponse::StatusAndSuccessMessagePresent(response.body))
        return success(BackendResponse::SuccessMessageText(response.body));
    return RefusalStatus(cycle, BackendResponse::ErrorsText(response.body));
}

Task AccountFormCycle::ClosingSuccessStatus(AccountFormCycle cycle, std::string message) {
    co_await SuccessStatus(cycle, message);
    co_await WaitSeconds(GenericConstant::BUTTON_INTRACTIVITY_WAITTIME);
    cycle.Unlock();
}

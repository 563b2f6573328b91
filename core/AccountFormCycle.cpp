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

Task AccountFormCycle::RefusalStatus(AccountFormCycle cycle, std::string message) {
    co_await WaitSeconds(GenericConstant::BUTTON_INTRACTIVITY_WAITTIME);
    cycle.Screen().SetRequestLoaderActive(false);
    cycle.Screen().Display_WarningPopup(message);
    co_await WaitSeconds(GenericConstant::BUTTON_INTRACTIVITY_WAITTIME);
    cycle.Unlock();
}

Task AccountFormCycle::SuccessStatus(AccountFormCycle cycle, std::string message) {
    co_await WaitSeconds(GenericConstant::BUTTON_INTRACTIVITY_WAITTIME);
    cycle.Screen().SetRequestLoaderActive(false);
    cycle.Screen().Display_SuccessPopup(message);
}

Task AccountFormCycle::FailureStatus(AccountFormCycle cycle, const WebRequest& request) {
    return RefusalStatus(cycle, BackendResponse::FailureMessage(request));
}

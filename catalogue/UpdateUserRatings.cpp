/*
 * Runs the exit from a module: InitRating either opens the rating panel or goes back to the menu
 * after a short wait. On the panel, RateApplication records the chosen stars, AcceptRating sends
 * them through the SendRating task, and RateLater leaves at once. A network failure queues the
 * rating and still leaves, while a server error or a refusal keeps the panel open for another
 * attempt. Every way out ends in BackToMenu. Awake and Start must have loaded the exit counter and
 * the rated flag before InitRating decides.
 */
#include "catalogue/UpdateUserRatings.h"

#include "catalogue/OpenModule.h"
#include "catalogue/PendingReports.h"
#include "core/AppLocalDBManager.h"
#include "core/BackendRequest.h"
#include "core/BackendResponse.h"
#include "core/GenericConstant.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/registry/TypeBuilder.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Text.h"
#include "platform/http/WebRequest.h"
#include "platform/store/PreferenceStore.h"

namespace {

constexpr float kBackAfterSkip = 4.0f;   // seconds before the menu when no panel is shown
constexpr float kBackAfterRating = 3.0f; // seconds the success panel shows

} // namespace

void UpdateUserRatings::Awake() {
    PreferenceStore& store = PreferenceStore::Current();
    // Seeding with -1 makes the first increment in InitRating give 0, the one value at which the
    // panel may open.
    if (!store.HasKey(GenericConstant::RATING_PANEL_DISPLAY_COUNTER_KEY))
        store.SetInt(GenericConstant::RATING_PANEL_DISPLAY_COUNTER_KEY, -1);
    _ratePanelDisplayCounter = store.GetInt(GenericConstant::RATING_PANEL_DISPLAY_COUNTER_KEY);
}

void UpdateUserRatings::Start() {
    // A missing key does not count as rated; only a stored 1 does.
    _isRated = PreferenceStore::Current().GetInt(GenericConstant::CONTENT_RATING_STATUS_KEY) == 1;
}

void UpdateUserRatings::InitRating() {
    // -1 -> 0, 0 -> 1, 1 -> 2, 2 -> 3, then back to 0: the panel may show on every fourth exit.
    _ratePanelDisplayCounter = _ratePanelDisplayCounter >= 3 ? 0 : _ratePanelDisplayCounter + 1;
    // Stored before the checks below, so an exit counts even when the user is signed out or has
    // already rated.
    PreferenceStore::Current().SetInt(GenericConstant::RATING_PANEL_DISPLAY_COUNTER_KEY,
                                      _ratePanelDisplayCounter);
    // One failing condition is enough to skip the panel. The spinner then covers the wait before
    // the menu loads.
    if (!AppLocalDBManager::LoginStatus() || _isRated || _ratePanelDisplayCounter != 0) {
        SetActive(_spinner, true);
        BackToMenu(kBackAfterSkip);
        return;
    }
    // Nothing to send until a star is chosen.
    _ratedApp = 0;
    // RateApplication enables it again once at least one star is chosen.
    if (Button* accept = acceptButton.Get())
        accept->interactable = false;
    // An empty text also hides the message object, so a message from an earlier attempt does not
    // reappear with the panel.
    ShowRatingMessage("");
    SetActive(_ratingPanel, true);
}

void UpdateUserRatings::RateApplication(int rate) {
    _ratedApp = rate;
    if (rate >= 1) {
        if (Button* accept = acceptButton.Get())
            accept->interactable = true;
    }
    // A rating of 3 fills the stars at indexes 0, 1 and 2 and empties the rest, so choosing a
    // lower rating later also takes stars away. A rating below 1 empties them all.
    for (std::size_t i = 0; i < starButton.size(); ++i) {
        Button* star = starButton[i].Get();
        // An unassigned star is skipped without shifting the others, since the index alone decides
        // the fill.
        if (!star)
            continue;
        const bool filled = rate >= 1 && static_cast<int>(i) < rate;
        for (auto& child : star->Object().Children())
            child->SetActive(filled);
    }
}

void UpdateUserRatings::AcceptRating() {
    if (_ratedApp < 1)
        return; // the server refuses a rating without stars
    // Removes the reason left by a previous failed send before the new one starts.
    ShowRatingMessage("");
    SetActive(_spinner, true);
    StartTask(SendRating());
}

Task UpdateUserRatings::SendRating() {
    WebForm form;
    form.AddField("content_id", OpenModule::ContentId());
    form.AddField("rating", _ratedApp);
    _uwr = BackendRequest::Post(GenericConstant::RATING_API, form);
    _uwr->SetRequestHeader(GenericConstant::HEADER_KEY, OpenModule::ApiToken());
    // The form and the header must be complete before this call; the task then waits without
    // blocking the frame.
    _uwr->SendWebRequest();
    co_await *_uwr;
    if (BackendResponse::LogBackgroundFailure(*_uwr)) {
        SetActive(_spinner, false);
        // Only a rating that got no answer from the server is queued. When the server did answer
        // with an error, the user decides whether to send again.
        if (_uwr->IsNetworkError()) {
            // Kept and sent once the server answers again; nothing more to do here.
            PendingReports::Queue(PendingReports::Kind::Rating, false, form);
            ShowRatingMessage("No connection: your rating will be sent when you are back online.");
            // The same wait as after a success, which gives the user time to read the message.
            BackToMenu(kBackAfterRating);
            co_return;
        }
        // The panel stays so the user can send again or leave; it must not stay locked.
        ShowRatingMessage(BackendResponse::FailureMessage(*_uwr));
        co_return;
    }
    // A refusal is not a success: the answer says which it is.
    _josnObj = JsonNode::Parse(_uwr->Text());
    // The request itself succeeded here, so the body decides: an unparsable answer is treated like
    // one whose status is not true.
    if (_josnObj.IsNull() || !BackendResponse::StatusTrue(_josnObj)) {
        const std::string reason = _josnObj.IsNull() ? std::string() : BackendResponse::ErrorsText(_josnObj);
        // Without a stated reason the log gets the raw body, while the user sees the general
        // server error text.
        Log::Error("Rating not taken: " + (reason.empty() ? _uwr->Text() : reason));
        SetActive(_spinner, false);
        ShowRatingMessage(reason.empty() ? GenericConstant::SERVER_ERROR_MSG : reason);
        co_return;
    }
    Log::Info("Updated content rating success!");
    SetActive(_spinner, false);
    SetActive(_ratingSuccessPanel, true);
    BackToMenu(kBackAfterRating);
}

void UpdateUserRatings::ShowRatingMessage(const std::string& text) {
    Text* message = _ratingMessage.Get();
    if (!message)
        return;
    message->SetText(text);
    message->Object().SetActive(!text.empty());
}

void UpdateUserRatings::RateLater() {
    SetActive(_ratingPanel, false);
    // Leaves without sending or recording anything, so the panel can come back when the counter
    // reaches 0 again.
    BackToMenu(0);
}

void UpdateUserRatings::BackToMenu(float backWaitTime) {
    // Even a wait of 0 goes through the delayed call, so there is a single path to the scene load.
    InvokeDelayed("InvokeBack", backWaitTime, [this] { InvokeBack(); });
}

void UpdateUserRatings::InvokeBack() {
    SceneManager::LoadSceneAsync("MainMenu");
}

void UpdateUserRatings::Describe(TypeBuilder<UpdateUserRatings>& b) {
    b.ARCLASS_FIELD(UpdateUserRatings, starButton)
        .ARCLASS_FIELD(UpdateUserRatings, _ratingPanel)
        .ARCLASS_FIELD(UpdateUserRatings, _ratingSuccessPanel)
        .ARCLASS_FIELD(UpdateUserRatings, _spinner)
        .ARCLASS_FIELD(UpdateUserRatings, acceptButton)
        .ARCLASS_FIELD(UpdateUserRatings, _ratingMessage)
        .ARCLASS_OPERATION(UpdateUserRatings, InitRating)
        .ARCLASS_OPERATION(UpdateUserRatings, RateApplication)
        .ARCLASS_OPERATION(UpdateUserRatings, AcceptRating)
        .ARCLASS_OPERATION(UpdateUserRatings, RateLater)
        .ARCLASS_OPERATION(UpdateUserRatings, BackToMenu)
        .ARCLASS_OPERATION(UpdateUserRatings, InvokeBack);
}

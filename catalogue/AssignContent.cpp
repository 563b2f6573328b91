/*
 * Posts the stored content id to the server and acts on the answer in a task that waits without
 * blocking the frame. The loader goes up before the task starts, and each failure path takes it
 * down and shows a warning. An answer passes three checks in turn: the transfer, the JSON and the
 * status. Acceptance shows the success message and then asks for the game-play scene.
 */
#include "catalogue/AssignContent.h"

#include "core/AppLocalDBManager.h"
#include "core/BackendRequest.h"
#include "core/BackendResponse.h"
#include "core/CommonController.h"
#include "core/GenericConstant.h"
#include "menu/MenuFormManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/registry/TypeBuilder.h"
#include "platform/http/WebRequest.h"

namespace {

void SetLoader(bool active) {
    if (MenuFormManager* menu = MenuFormManager::Instance.Get())
        menu->SetRequestLoaderActive(active);
}

// The teacher is told why nothing was assigned, not only the log.
void Warn(const std::string& message) {
    if (MenuFormManager* menu = MenuFormManager::Instance.Get())
        menu->Display_WarningPopup(message);
}

} // namespace

void AssignContent::SendAssignContentRequest() {
    // Drops a task still waiting from an earlier press, so one answer at most is acted on and the
    // shared download and jsonObj fields have a single writer.
    StopAllTasks();
    SetLoader(true);
    StartTask(AssignRequest());
}

Task AssignContent::AssignRequest() {
    WebForm form;
    const std::string contentId = AppLocalDBManager::ContentTempId();
    form.AddField("content_id", contentId);
    Log::Info("ContentTempId- " + contentId);
    download = BackendRequest::Post(GenericConstant::ASSIGN_CONTENT_API, form);
    download->SendWebRequest();
    co_await *download;
    if (BackendResponse::LogBackgroundFailure(*download)) {
        SetLoader(false);
        Warn(BackendResponse::FailureMessage(*download));
        co_return;
    }
    // Parsed only after the transfer check. A null result means there are no server messages to
    // quote, so the general error text is shown instead.
    jsonObj = JsonNode::Parse(download->Text());
    if (jsonObj.IsNull()) {
        SetLoader(false);
        Warn(GenericConstant::SERVER_ERROR_MSG);
        co_return;
    }
    // This branch leaves the loader on while the scene change is requested, unlike the failure
    // branches.
    if (BackendResponse::StatusAndSuccessMessagePresent(jsonObj)) {
        Log::Info(BackendResponse::SuccessMessageText(jsonObj));
        if (MenuFormManager* menu = MenuFormManager::Instance.Get())
            menu->Display_SuccessPopup(BackendResponse::SuccessMessageText(jsonObj));
        Log::Info("Load game play scene");
        if (auto* navigation = Object().GetScene().FindObjectOfType<CommonController>(true))
            navigation->LoadGamePlayScene();
        co_return;
    }
    Log::Error(BackendResponse::ErrorsText(jsonObj));
    SetLoader(false);
    Warn(BackendResponse::ErrorsText(jsonObj));
}

void AssignContent::Describe(TypeBuilder<AssignContent>& b) {
    b.ARCLASS_OPERATION(AssignContent, SendAssignContentRequest);
}

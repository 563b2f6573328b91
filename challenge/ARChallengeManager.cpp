#include "challenge/ARChallengeManager.h"

#include <string>

#include "catalogue/ModuleCollaboratorDescription.h"
#include "core/BackendRequest.h"
#include "core/GenericConstant.h"
#include "menu/MenuFormManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/registry/TypeBuilder.h"
#include "platform/http/WebRequest.h"
#include "platform/json/FormUtility.h"

namespace {
ModuleCollaboratorDescription* DescriptionPanel() {
    MenuFormManager* menu = MenuFormManager::Instance.Get();
    SceneObject* popup = menu ? menu->contentDescriptionPopup.Get() : nullptr;
    return popup ? popup->GetComponent<ModuleCollaboratorDescription>() : nullptr;
}
} // namespace

void ARChallengeManager::Awake() {
    ClaimSingleton(_instance, this);
}

void ARChallengeManager::GetChallengeStatus(int challengeId) {
    StartTask(ChallengeStatus(challengeId));
}

Task ARChallengeManager::ChallengeStatus(int challengeId) {
    WebForm form;
    form.AddField("challenge_id", challengeId);
    BackendRequest::AddToken(form);
    download = BackendRequest::Post(GenericConstant::AR_CHALLENGE_API, form);
    download->SendWebRequest();
    co_await *download;
    if (download->IsNetworkError() || download->IsHttpError()) {
        Log::Error("There is internet connection error!");
        Log::Error(download->Error());
        co_return;
    }
    jsonObj = JsonNode::Parse(download->Text());
    if (!jsonObj.Exists() || jsonObj.IsNull())
        co_return;
    // Only the JSON value true lets the user start; the string "true" does not.
    const bool mayStart = jsonObj["status"].ToJsonText() == "true";
    ModuleCollaboratorDescription* panel = DescriptionPanel();
    if (panel) {
        SetActive(panel->m_acceptTnC, mayStart);
        SetActive(panel->maxAttemptExausted, !mayStart);
    }
    const std::string message = FormUtility::WebMessageFormatCorrectionType_2(jsonObj["message"].AsString());
    if (!mayStart) {
        if (panel)
            panel->SetMaxAttemptsExaustedMessage(message);
        Log::Error("error_message " + message);
    } else {
        Log::Info("success_message " + message);
    }
}

void ARChallengeManager::ShowLaunch(bool status) {
    if (ModuleCollaboratorDescription* panel = DescriptionPanel())
        SetActive(panel->launchGO, status);
}

void ARChallengeManager::Describe(TypeBuilder<ARChallengeManager>& b) {
    b.ARCLASS_OPERATION(ARChallengeManager, GetChallengeStatus)
        .ARCLASS_OPERATION(ARChallengeManager, ShowLaunch);
}

#include "challenge/ARChallengeManager.h"

#include <charconv>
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
#include "platform/store/PreferenceStore.h"

namespace {
ModuleCollaboratorDescription* DescriptionPanel() {
    MenuFormManager* menu = MenuFormManager::Instance.Get();
    SceneObject* popup = menu ? menu->contentDescriptionPopup.Get() : nullptr;
    return popup ? popup->GetComponent<ModuleCollaboratorDescription>() : nullptr;
}

// The popup still describes the challenge that was asked about: the user may have pressed another
// module while the answer was on its way, and its controls must not change.
bool StillShown(int challengeId) {
    const std::string shown = PreferenceStore::Current().GetString(GenericConstant::CONTENT_ID_KEY);
    int id = 0;
    auto [end, ec] = std::from_chars(shown.data(), shown.data() + shown.size(), id);
    return ec == std::errc() && end == shown.data() + shown.size() && id == challengeId;
}
// Without an answer the popup would offer neither the terms nor a reason: the user is told instead.
constexpr const char* kNoAnswer =
    "Could not check this challenge. Please check your connection and try again.";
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
    // Held here as well: a second press replaces `download` while this answer is awaited.
    const std::shared_ptr<WebRequest> request = BackendRequest::Post(GenericConstant::AR_CHALLENGE_API, form);
    download = request;
    request->SendWebRequest();
    co_await *request;
    const bool failed = request->IsNetworkError() || request->IsHttpError();
    if (failed) {
        Log::Error("There is internet connection error!");
        Log::Error(request->Error());
    }
    if (!StillShown(challengeId)) {
        Log::Info("Challenge status for a module no longer shown");
        co_return;
    }
    ModuleCollaboratorDescription* panel = DescriptionPanel();
    jsonObj = failed ? JsonNode() : JsonNode::Parse(request->Text());
    if (jsonObj.IsNull()) {
        if (panel) {
            SetActive(panel->m_acceptTnC, false);
            SetActive(panel->maxAttemptExausted, true);
            panel->SetMaxAttemptsExaustedMessage(kNoAnswer);
        }
        co_return;
    }
    // Only the JSON value true lets the user start; the string "true" does not.
    const bool mayStart = jsonObj["status"].ToJsonText() == "true";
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

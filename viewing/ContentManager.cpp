/*
 * Loads the open module's stored identity and offers its materials. Awake claims the single
 * instance, finds the three material components, reads the preference store and, for a signed-in
 * user with assessment status 0, starts one fetch per material kind. Each callback first sets its
 * button from the answer's status and then passes the record to the component that shows it.
 * OpenContentPanel checks the login again whenever a panel is asked for.
 */
#include "viewing/ContentManager.h"

#include "core/AppLocalDBManager.h"
#include "core/BackendRequest.h"
#include "core/GenericConstant.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/ui/Button.h"
#include "platform/store/PreferenceStore.h"
#include "viewing/Assessment.h"
#include "viewing/NotesController.h"
#include "viewing/Server.h"
#include "viewing/VideoController.h"

namespace {
void SetButtonInteractable(const Ref<Button>& button, bool value) {
    // An unset button reference is skipped, so a scene may leave a button out.
    if (Button* b = button.Get())
        b->interactable = value;
}
} // namespace

void ContentManager::Awake() {
    // When the claim fails, Awake ends before it reads the store or fetches anything, and this
    // object keeps its empty fields.
    if (!ClaimSingleton(instance, this))
        return;
    assessment = GetComponent<Assessment>();
    videoController = GetComponent<VideoController>();
    notesController = GetComponent<NotesController>();

    PreferenceStore& store = PreferenceStore::Current();
    _contentId = store.GetString(GenericConstant::CONTENT_ID_KEY);
    _contentModuleName = store.GetString(GenericConstant::CONTENT_MODULE_NAME_KEY);
    _apiToken = store.GetString(GenericConstant::API_TOKEN_KEY);
    _assessmentStatus = store.GetInt(GenericConstant::ASSESSMENT_STATUS_KEY);
    Log::Info("Assessment status " + std::to_string(_assessmentStatus));
    // With any status but 0 no material is fetched, so the callbacks do not run from here and the
    // buttons stay as the scene set them.
    if (_assessmentStatus != 0)
        return;
    if (!AppLocalDBManager::LoginStatus()) {
        Log::Info("Not logged in");
        return;
    }
    const std::string url = BackendRequest::Url(GenericConstant::MATERIAL_API);
    // The three fetches share one address and differ in the last argument and the callback. None
    // is awaited here, so the callbacks must not count on the order of the answers.
    StartTask(Server::GetAssessmentContentMaterial(
        [this](AssessmentMaterialDetail d) { AssessmentCallback(std::move(d)); }, url, "1"));
    StartTask(
        Server::GetVideoContentMaterial([this](VideoDetail d) { VideoCallback(std::move(d)); }, url, "2"));
    StartTask(
        Server::GetNotesContentMaterial([this](NotesDetail d) { NotesCallback(std::move(d)); }, url, "3"));
}

void ContentManager::AssessmentCallback(AssessmentMaterialDetail detail) {
    Log::Info("assessment callback");
    // Set before the status check, so that an answer without material also disables the button.
    SetButtonInteractable(m_assessmentBtn, detail.status);
    if (!detail.status) {
        Log::Info("No assessment found!");
        return;
    }
    Log::Info("Assessment found!");
    if (Assessment* engine = assessment.Get())
        engine->GetAssessmentContents(detail);
}

void ContentManager::VideoCallback(VideoDetail detail) {
    Log::Info("video callback");
    SetButtonInteractable(m_videoBtn, detail.status);
    if (!detail.status) {
        Log::Info("No video found!");
        return;
    }
    Log::Info("video found!");
    if (VideoController* videos = videoController.Get())
        videos->InstantiateVideos(detail);
}

void ContentManager::NotesCallback(NotesDetail detail) {
    Log::Info("notes callback");
    SetButtonInteractable(m_notesBtn, detail.status);
    if (!detail.status) {
        Log::Info("No notes found!");
        return;
    }
    Log::Info("Notes found!");
    if (NotesController* notes = notesController.Get())
        notes->InstantiateNotesData(detail);
}

void ContentManager::OpenContentPanel(SceneObject* panel) {
    if (AppLocalDBManager::LoginStatus()) {
        if (panel)
            panel->SetActive(true);
        return;
    }
    Log::Warning("Please login to access...");
    // DisablePanel shows the login popup before it hides it, so this call is what makes the
    // message appear. The requested panel stays as it was.
    if (Assessment* engine = assessment.Get())
        engine->DisablePanel(m_loginMessagePopup.Get());
}

void ContentManager::Describe(TypeBuilder<ContentManager>& b) {
    // The three component references are not registered, since Awake fills them itself.
    b.ARCLASS_FIELD(ContentManager, m_loginMessagePopup)
        .ARCLASS_FIELD(ContentManager, m_assessmentBtn)
        .ARCLASS_FIELD(ContentManager, m_videoBtn)
        .ARCLASS_FIELD(ContentManager, m_notesBtn)
        .ARCLASS_OPERATION(ContentManager, OpenContentPanel);
}

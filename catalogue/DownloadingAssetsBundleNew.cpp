/*
 * Brings one module into the game-play scene, from stored identity to placed model. Start reads
 * the name, address and version, then either shows the caution notice or starts the download; with
 * the notice up, the download waits for a call to ABDownloadingStart. GetAssetBundle awaits the
 * request while DownloadingProgress draws it, the two linked by isDownload. On success the bundle
 * supplies image targets and the model and is then released; each kind of failure ends in
 * ShowError.
 */
#include "catalogue/DownloadingAssetsBundleNew.h"

#include <cmath>

#include "catalogue/MarkerScanner.h"
#include "catalogue/TextureByName.h"
#include "core/AppLocalDBManager.h"
#include "core/GenericConstant.h"
#include "platform/ar/ArCamera.h"
#include "platform/ar/BundleTargets.h"
#include "platform/bundles/AssetBundle.h"
#include "platform/bundles/BundleRequest.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/math/Mathf.h"
#include "platform/engine/registry/TypeBuilder.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RawImage.h"
#include "platform/engine/ui/Text.h"
#include "platform/store/PreferenceStore.h"
#include "toolkit/GameMenuController.h"

void DownloadingAssetsBundleNew::Start() {
    PreferenceStore& store = PreferenceStore::Current();
    abName = store.GetString(GenericConstant::AB_NAME_KEY);
    abUrl = store.GetString(GenericConstant::AB_URL_KEY);
    abVersion = store.GetInt(GenericConstant::AB_VERSION_KEY);
    if (Text* notes = m_ContentNotes.Get())
        notes->SetText(AppLocalDBManager::ContentNotes());

    // The error panel's parts first: a cached bundle is delivered within this frame.
    if (SceneObject* panel = internetErrorMsg.Get()) {
        errorMsg = panel->GetComponentInChildren<Text>(true);
        errorIcon = panel->GetComponentInChildren<RawImage>(true);
    }
    if (Button* resize = resizePanel.Get())
        resize->interactable = false;
    if (Button* modeSwitch = SceneChangeMode.Get()) {
        // The handler holds a Ref, not a pointer, so it can tell when the control is gone. The
        // control's object name is the name of the scene to load, so renaming the object changes
        // the target.
        Ref<SceneObject> control(&modeSwitch->Object());
        modeSwitch->onClick.AddListener([this, control] {
            if (SceneObject* pressed = control.Get())
                LoadScene(pressed->Name());
        });
    }

    // The caution notice shares its once-only flag with the main menu's.
    if (SceneObject* caution = _cautionPanel.Get(); caution && !CautionStatus()) {
        // The flag is set as the notice goes up, not when it is dismissed, so the next visit goes
        // straight to the download.
        CautionStatus(true);
        caution->SetActive(true);
    } else {
        ABDownloadingStart();
    }
}

// Changes only where the next Spawn puts its model; one already placed moves only through
// SetParent.
void DownloadingAssetsBundleNew::Parent(SceneObject* parent) {
    _parent.Reset(parent);
}

bool DownloadingAssetsBundleNew::CautionStatus() {
    return AppLocalDBManager::CautionStatus();
}

void DownloadingAssetsBundleNew::CautionStatus(bool value) {
    AppLocalDBManager::CautionStatus(value);
}

void DownloadingAssetsBundleNew::ABDownloadingStart() {
    // One module per scene load: a second press of the caution control starts nothing.
    if (started_)
        return;
    // Nothing sets this back, so after a failed download this instance makes no second attempt.
    started_ = true;
    if (SceneObject* caution = _cautionPanel.Get())
        caution->SetActive(false);
    StartTask(GetAssetBundle());
}

Task DownloadingAssetsBundleNew::GetAssetBundle() {
    std::shared_ptr<BundleRequest> request = BundleRequest::Get(abUrl, abVersion, 0);
    // Must be true before DownloadingProgress starts, since that loop would otherwise draw once
    // and stop.
    isDownload = true;
    // Sent first, so that the display's first frame already shows the bytes an earlier run left.
    request->SendWebRequest();
    StartTask(DownloadingProgress(request));
    co_await *request;
    // Lowering the flag is what ends the progress display, so it happens before the outcome is
    // examined and applies to failures too.
    isDownload = false;

    // Checked before the request's own result: the catalogue parser reads a JSON null as the text
    // "null", so a module without a bundle is reported as unavailable, not as a network or server
    // error.
    if (abName == "null" || abUrl == "null") {
        Log::Error(request->Error());
        ShowError(serverErrorIcon, GenericConstant::CONTENTNOTAVAILABLE_ERROR_MSG);
    } else if (request->IsDamaged()) {
        // The bytes arrived but are no bundle: the connection is fine, the module is not.
        Log::Error("The module could not be opened: " + request->Error());
        ShowError(serverErrorIcon, GenericConstant::CONTENTNOTAVAILABLE_ERROR_MSG);
    } else if (request->IsNetworkError()) {
        Log::Error(request->Error());
        ShowError(networkErrorIcon, GenericConstant::NETWORK_ERROR_MSG);
    } else if (request->IsHttpError()) {
        Log::Error(request->Error());
        ShowError(serverErrorIcon, GenericConstant::SERVER_ERROR_MSG);
    } else {
        if (SceneObject* panel = internetErrorMsg.Get())
            panel->SetActive(false);
        bundle = request->Bundle();
        // Targets are read out of the bundle, so this has to come before the unload below; it also
        // gives the camera its targets before any scanner is enabled.
        if (!MarkerScanners.empty())
            LoadImageTargets();
        for (const Ref<SceneObject>& marker : MarkerScanners) {
            SceneObject* object = marker.Get();
            if (!object)
                continue;
            for (MarkerScanner* scanner : object->GetComponents<MarkerScanner>())
                scanner->EnableScanner();
        }
        Spawn(abName);
        // Last step, because Spawn loads the model from the bundle. It also runs when Spawn has
        // failed, so the bundle is released either way.
        UnloadAssetBundle();
    }
}

// Takes the shared pointer by value so that the request stays alive while this task is suspended
// between frames.
Task DownloadingAssetsBundleNew::DownloadingProgress(std::shared_ptr<BundleRequest> request) {
    Image* fill = fillAmountImg.Get();
    SceneObject* display = fill ? fill->Object().Parent() : nullptr;
    if (display)
        display->SetActive(true);
    // Shown once more on the frame the request ends: a transfer's last bytes and its end
    // arrive in the same frame, and the display would otherwise stop one frame short.
    for (;;) {
        // Read before drawing and tested after it, so the pass that finds the download ended still
        // shows the final figure.
        const bool running = isDownload;
        const float p = Mathf::Clamp01(request->Progress());
        if (Image* bar = fillAmountImg.Get())
            bar->SetFillAmount(p);
        // Rounds up: 0.421 shows 43%, the first bytes already show 1%, and 100% can appear shortly
        // before the transfer is complete.
        downloadingProgress = static_cast<int>(std::ceil(p * 100));
        if (Text* text = downloadProgressText.Get())
            text->SetText(std::to_string(downloadingProgress) + "%");
        if (!running)
            break;
        co_await NextFrame();
    }
    if (display && display->IsAlive())
        display->SetActive(false);
}

// Needs the bundle still loaded. Only a model that loaded makes the resize button usable and
// starts the menu's music and voice-over check.
void DownloadingAssetsBundleNew::Spawn(const std::string& assetName) {
    SceneObject* instance = bundle ? bundle->LoadAsset(assetName) : nullptr;
    if (!instance) {
        // The bundle lacks the template or it does not load (logged by the bundle): the
        // user is told instead of facing an empty stage.
        ShowError(serverErrorIcon, GenericConstant::CONTENTNOTAVAILABLE_ERROR_MSG);
        return;
    }
    spawnedModule = instance;
    SetParent(_parent.Get());
    if (Button* resize = resizePanel.Get())
        resize->interactable = true;
    if (auto* menu = Object().GetScene().FindObjectOfType<GameMenuController>()) {
        menu->StartTask(menu->CheckForMusicAndVoiceoverExistance());
    }
}

void DownloadingAssetsBundleNew::SetParent(SceneObject* parent) {
    SceneObject* model = spawnedModule.Get();
    if (!model)
        return;
    Transform& transform = model->GetTransform();
    transform.SetParent(parent ? &parent->GetTransform() : nullptr, true);
    // Position and rotation are relative to the parent, so they are reset after the attachment;
    // the scale isn't reset here.
    transform.SetLocalPosition({0, 0, 0});
    transform.SetLocalRotation(Quaternion::Identity());
}

void DownloadingAssetsBundleNew::UnloadAssetBundle() {
    if (!bundle)
        return;
    bundle->Unload(false);
    // Dropping the pointer makes a further call return at the top, which matters because this is
    // also a bindable operation.
    bundle.reset();
}

void DownloadingAssetsBundleNew::LoadImageTargets() {
    ArCamera* camera = ArCamera::Current();
    if (!camera || !bundle)
        return;
    std::vector<ImageTarget> targets;
    std::string error;
    if (!ReadBundleTargets(bundle->Manifest(), *bundle, targets, error)) {
        Log::Error("Bundle \"" + bundle->Name() + "\": image targets not read: " + error);
        // A read failure is only logged: the camera gets no new targets, and the caller goes on to
        // enable the scanners and spawn the model.
        return;
    }
    if (targets.empty())
        Log::Warning("Bundle \"" + bundle->Name() + "\" has no image targets for the AR scene");
    camera->LoadTargets(std::move(targets));
}

void DownloadingAssetsBundleNew::LoadScene(const std::string& name) {
    SceneManager::LoadSceneAsync(name);
}

// The icon is a texture name, not a path to an image. The label and picture were looked up in
// Start and are skipped if the panel has none.
void DownloadingAssetsBundleNew::ShowError(const std::string& icon, const std::string& message) {
    if (SceneObject* panel = internetErrorMsg.Get())
        panel->SetActive(true);
    if (RawImage* image = errorIcon.Get())
        image->texture = TextureByName(icon);
    if (Text* text = errorMsg.Get())
        text->SetText(message);
}

// Lists what is set from outside. The error label and icon are left out because Start finds them
// inside the panel.
void DownloadingAssetsBundleNew::Describe(TypeBuilder<DownloadingAssetsBundleNew>& b) {
    b.ARCLASS_FIELD(DownloadingAssetsBundleNew, _parent)
        .ARCLASS_FIELD(DownloadingAssetsBundleNew, MarkerScanners)
        .ARCLASS_FIELD(DownloadingAssetsBundleNew, SceneChangeMode)
        .ARCLASS_FIELD(DownloadingAssetsBundleNew, resizePanel)
        .ARCLASS_FIELD(DownloadingAssetsBundleNew, fillAmountImg)
        .ARCLASS_FIELD(DownloadingAssetsBundleNew, downloadProgressText)
        .ARCLASS_FIELD(DownloadingAssetsBundleNew, internetErrorMsg)
        .ARCLASS_FIELD(DownloadingAssetsBundleNew, serverErrorIcon)
        .ARCLASS_FIELD(DownloadingAssetsBundleNew, networkErrorIcon)
        .ARCLASS_FIELD(DownloadingAssetsBundleNew, _cautionPanel)
        .ARCLASS_FIELD(DownloadingAssetsBundleNew, m_ContentNotes)
        .ARCLASS_OPERATION(DownloadingAssetsBundleNew, ABDownloadingStart)
        .ARCLASS_OPERATION(DownloadingAssetsBundleNew, UnloadAssetBundle)
        .ARCLASS_OPERATION(DownloadingAssetsBundleNew, LoadScene);
}

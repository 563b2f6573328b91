/*
 * Moves the app between scenes, either at once, after a fade or after a gaze has rested long
 * enough. The gaze paths run in two timed stages: a cancellable countdown, then a fade with a
 * short fixed delay before the load. The target scene comes from the Common on the same object,
 * from a parameter or from the stored view mode.
 */
#include "core/CommonController.h"

#include "core/AppLocalDBManager.h"
#include "core/Common.h"
#include "platform/engine/Input.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Screen.h"
#include "platform/engine/registry/TypeBuilder.h"
#include "toolkit/ImageFader.h"

namespace {
// The load waits for this time, not for the fader to finish.
constexpr double kLoadAfterFade = 0.15; // seconds between the fade's start and the load
}

void CommonController::Awake() {
    Screen::SetSleepTimeout(Screen::kNeverSleep);
}

void CommonController::Start() {
    common = GetComponent<Common>();
    // Set both ways, so an object left active in the scene is hidden outside AR mode.
    if (SceneObject* switchMode = m_sceneSwitchMode.Get())
        switchMode->SetActive(AppLocalDBManager::ContentViewModeAR());
}

void CommonController::Update() {
    // The key quits from the main menu alone; other scenes ignore it here.
    if (Input::GetKey(KeyCode::Escape) && SceneManager::ActiveSceneName() == "MainMenu")
        Application::Quit();
}

// Gaze entering starts the countdown and gaze leaving stops it. With the default 3 seconds,
// looking away after 2 loads nothing, and looking back starts again from 3.
void CommonController::LoadMenuItems(bool gazeAt) {
    if (gazeAt) {
        CancelInvoke("LoadScene"); // one scheduled load per controller
        InvokeDelayed("LoadScene", sceneLoadingTime, [this] { LoadScene(); });
    } else {
        CancelInvoke("LoadScene");
    }
}

// Once this runs, looking away no longer stops the load, because LoadMenuItems cancels only
// "LoadScene" and not "LoadSceneByName".
void CommonController::LoadScene() {
    Fade();
    InvokeDelayed("LoadSceneByName", kLoadAfterFade, [this] {
        Common* c = common.Get();
        if (c && !c->SelectedGoName().empty())
            SceneManager::LoadSceneAsync(c->SelectedGoName());
    });
}

// Same countdown as LoadMenuItems under its own timer name, so cancelling one leaves the other
// running.
void CommonController::ReplayMenuItems(bool gazeAt) {
    if (gazeAt) {
        CancelInvoke("ReplayScene");
        InvokeDelayed("ReplayScene", sceneLoadingTime, [this] { ReplayScene(); });
    } else {
        CancelInvoke("ReplayScene");
    }
}

void CommonController::ReplayScene() {
    Fade();
    InvokeDelayed("ReplaySceneByName", kLoadAfterFade,
                  [] { SceneManager::LoadSceneAsync(SceneManager::ActiveSceneName()); });
}

void CommonController::LoadSceneByNameParam(std::string sceneName) {
    Fade();
    sceneNameAsParam = std::move(sceneName);
    // The name is read from the member when the delay ends, so a later call within that time
    // replaces the target.
    InvokeDelayed("SceneByParamName", kLoadAfterFade, [this] {
        if (!sceneNameAsParam.empty())
            SceneManager::LoadSceneAsync(sceneNameAsParam);
    });
}

void CommonController::LoadGamePlayScene() {
    // The view mode is read now; a change during the wait has no effect.
    StartTask(LoadGamePlaySceneAfterWait(AppLocalDBManager::ContentViewModeAR() ? "GamePlayARMode"
                                                                                : "GamePlayNormalMode"));
}

// The name is taken by value because the task outlives the caller's text.
Task CommonController::LoadGamePlaySceneAfterWait(std::string sceneName) {
    co_await WaitSeconds(1);
    SceneManager::LoadSceneAsync(sceneName);
}

void CommonController::LoadMainMenu() {
    SceneManager::LoadSceneAsync("MainMenu");
}

void CommonController::LoadCurrentActiveScene() {
    SceneManager::LoadSceneAsync(SceneManager::ActiveSceneName());
}

void CommonController::SwitchSceneByName(std::string sceneName) {
    SceneManager::LoadSceneAsync(sceneName);
}

void CommonController::Fade() {
    // Null until Start has run or when the object has no Common; the load then goes ahead without
    // a fade.
    Common* c = common.Get();
    if (ImageFader* fader = c ? c->SceneFading() : nullptr)
        fader->StartTask(fader->FadeIn());
}

void CommonController::Describe(TypeBuilder<CommonController>& b) {
    b.ARCLASS_FIELD(CommonController, m_sceneSwitchMode)
        .ARCLASS_FIELD(CommonController, sceneLoadingTime)
        .ARCLASS_FIELD(CommonController, sceneNameAsParam)
        .ARCLASS_OPERATION(CommonController, LoadMenuItems)
        .ARCLASS_OPERATION(CommonController, LoadScene)
        .ARCLASS_OPERATION(CommonController, ReplayMenuItems)
        .ARCLASS_OPERATION(CommonController, ReplayScene)
        .ARCLASS_OPERATION(CommonController, LoadSceneByNameParam)
        .ARCLASS_OPERATION(CommonController, LoadGamePlayScene)
        .ARCLASS_OPERATION(CommonController, LoadMainMenu)
        .ARCLASS_OPERATION(CommonController, LoadCurrentActiveScene)
        .ARCLASS_OPERATION(CommonController, SwitchSceneByName);
}

/*
 * Gives menu tests a scene built in code and short helpers to drive it. The constructor stores the
 * settings and registers a builder; Open loads the scene, which runs Build, and every later load
 * runs Build again on the same fixture. Values that start-up depends on, such as the platform,
 * `extend` and the stored keys, must be set before Open. Afterwards a test finds objects by path
 * and answers recorded requests by their index, in the order they were sent.
 */
#pragma once

#include <memory>
#include <string>

#include "core/ActiveSettings.h"
#include "core/AppLocalDBManager.h"
#include "core/CommonController.h"
#include "menu/MenuFormManager.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/Text.h"
#include "tests/support/EngineHarness.h"

// The shared harness with a "MainMenu" scene built in code with the controller's panels
// and the account forms.
// `extend` adds a test's own objects to each build of the scene (the forms' behaviours).
struct MenuFixture : EngineHarness {
    // Ends with a slash because Url() appends the path without adding a separator.
    static constexpr const char* kBase = "https://arclass.test/";

    // Copied into the scene by Build, so a change after Open has no effect until the next load.
    DevicePlatform platform = DevicePlatform::AndroidVuforia;
    // May stay empty. It is called near the end of Build with the menu still inactive, so the
    // components it adds can be filled in before they wake.
    std::function<void(Scene&, SceneObject& menu)> extend;
    // Counts scene builds: 1 after the first Open, 2 once the menu has been reloaded. Tests use it
    // to prove that a reload did or did not happen.
    int builds = 0;

    // Without the scene built in code, a test registers its own "MainMenu".
    explicit MenuFixture(bool builtInScene = true) {
        AppSettings settings = AppSettings::Defaults();
        settings.serverUrl = kBase;
        settings.feedbackUrl = "https://arclass.test/feedback";
        ActiveSettings::Set(settings);
        if (!builtInScene)
            return;
        // The builder captures the fixture and runs at load time, not here, so it sees the fields
        // as the test has set them by then.
        engine.Scenes().Register("MainMenu", 0, [this](Scene& scene) {
            Build(scene);
            return true;
        });
    }
    // Requests the load and runs the frame that carries it out. A second call builds a new menu
    // while the store keeps its values, which stands for the next start of the app.
    void Open() {
        SceneManager::LoadSceneAsync("MainMenu");
        Frames(1);
    }

    Scene& scene() { return engine.ActiveScene(); }
    // Paths are relative to the "Menu" object. Active, Get and Label dereference the result, so
    // they need a path that exists and, for the latter two, an object with the right component.
    SceneObject* Find(const std::string& path) { return scene().Find("Menu/" + path); }
    bool Active(const std::string& path) { return Find(path)->ActiveSelf(); }
    // Usable only after a load. A reload replaces the controller, so call this again instead of
    // keeping an earlier reference.
    MenuFormManager& Menu() { return *MenuFormManager::Instance.Get(); }
    template <class T> T& Get(const std::string& path) { return *Find(path)->GetComponent<T>(); }
    std::string Label(const std::string& path) { return Get<Text>(path).GetText(); }
    // The path must name the object that carries the CanvasGroup: "signin_form" itself, but
    // "changepin_form/Card" for a form with its group on the card.
    bool Locked(const std::string& formPath) { return !Get<CanvasGroup>(formPath).interactable; }
    void Type(const std::string& path, const std::string& text) { Get<InputField>(path).SetText(text); }

    // Some log line contains the text.
    bool LoggedPart(const std::string& text) {
        for (auto& line : logs.lines)
            if (line.text.find(text) != std::string::npos)
                return true;
        return false;
    }
    // Index 0 is the first request since the fixture was made; an index past the end throws.
    const RecordingHttpTransport::Recorded& Request(size_t i) { return transport.Requests().at(i); }
    size_t RequestCount() { return transport.Requests().size(); }
    std::string Url(const std::string& path) { return kBase + path; }
    // Runs one frame after the answer so that the task waiting for it can go on before the test
    // checks anything.
    void Respond(size_t i, const std::string& body, long status = 200) {
        transport.Respond(i, status, body);
        Frames(1);
    }
    // Ends the request without any HTTP status, unlike Respond with an error status.
    void FailNetwork(size_t i) {
        transport.FailWithNetworkError(i, "Could not connect to server");
        Frames(1);
    }
    // The menu of a signed-in user, as a sign-in leaves it.
    void SignedIn(const std::string& token = "tok123") {
        AppLocalDBManager::LoginStatus(true);
        AppLocalDBManager::ApiToken(token);
    }

  private:
    SceneObject* Child(Scene& scene, SceneObject* parent, const std::string& name, bool active = true) {
        SceneObject* o = scene.CreateObject(name, parent);
        o->SetActive(active);
        return o;
    }
    // Like Child, but returns the added component, ready to be assigned to a controller field.
    template <class T>
    T* With(Scene& scene, SceneObject* parent, const std::string& name, bool active = true) {
        return Child(scene, parent, name, active)->AddComponent<T>();
    }
    // Forms start hidden. The CanvasGroup goes on the form itself or on a "Card" child, and the
    // form is returned in both cases.
    SceneObject* Form(Scene& scene, SceneObject* parent, const std::string& name, bool groupOnSelf) {
        SceneObject* form = Child(scene, parent, name, false);
        SceneObject* holder = groupOnSelf ? form : Child(scene, form, "Card");
        holder->AddComponent<CanvasGroup>();
        return form;
    }

    // The order matters: the menu is switched off first, then the components and their fields are
    // set, then `extend` runs, and only then is the menu switched on.
    void Build(Scene& scene) {
        ++builds;
        SceneObject* menu = scene.CreateObject("Menu");
        menu->SetActive(false); // wakes once every field is set
        menu->AddComponent<AppLocalDBManager>()->devicePlatform = platform;
        auto* m = menu->AddComponent<MenuFormManager>();
        menu->AddComponent<CommonController>();
        m->_helpVideoPanel = Child(scene, menu, "_helpVideoPanel", false);
        m->version = With<Text>(scene, menu, "version");
        m->welcomePanel = Child(scene, menu, "welcomePanel", false);
        m->cautionPanel = Child(scene, menu, "cautionPanel", false);
        m->messagePopupPanel = Child(scene, menu, "messagePopupPanel", false);
        m->popupMessage = With<Text>(scene, m->messagePopupPanel.Get(), "popupMessage");
        m->signin_form = Form(scene, menu, "signin_form", true);
        m->signup_form = Form(scene, menu, "signup_form", true);
        // The profile form sits inside this screen, which is not a controller field; tests check
        // the two separately, the screen for what the button opens and the form for being ready.
        SceneObject* profileScreen = Child(scene, menu, "ProfileScreen", false);
        m->profile_form = Child(scene, profileScreen, "profile_form", false);
        m->updateProfile_form = Form(scene, menu, "updateProfile_form", false);
        m->changepin_form = Form(scene, menu, "changepin_form", false);
        m->forgotpin_form = Form(scene, menu, "forgotpin_form", false);
        m->webRequestLoaderStatus = Child(scene, menu, "webRequestLoaderStatus", false);
        m->displayProfile = With<Button>(scene, menu, "displayProfile");
        // Child of the profile button; start-up hides it when no avatar address is stored.
        With<Image>(scene, &m->displayProfile->Object(), "Avatar");
        m->VirtualClassLauncher = With<Button>(scene, menu, "VirtualClassLauncher");
        m->circularLoaderGO = Child(scene, menu, "circularLoaderGO", false);
        m->popUpPanel = Child(scene, menu, "popUpPanel", false);
        m->popUpStatusIcon = With<Image>(scene, m->popUpPanel.Get(), "popUpStatusIcon");
        m->popUpStatusMsg = With<Text>(scene, m->popUpPanel.Get(), "popUpStatusMsg");
        m->popUpMsg = With<Text>(scene, m->popUpPanel.Get(), "popUpMsg");
        m->initialLoadingPanel = Child(scene, menu, "initialLoadingPanel", false);
        if (extend)
            extend(scene, *menu);
        menu->SetActive(true);
    }

  public:
    // For `extend`: an input field under parent.
    static InputField* Field(Scene& scene, SceneObject* parent, const std::string& name) {
        return scene.CreateObject(name, parent)->AddComponent<InputField>();
    }
};

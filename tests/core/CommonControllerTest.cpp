/*
 * Checks navigation between scenes: loads after a gaze, after a fixed delay or at once, plus the
 * back key, the display settings and the loading spinner. The fixture registers small scenes that
 * each hold a controller, its Common object, a fader and a mode switch. Loading is asynchronous: a
 * requested scene becomes active at the next frame, so tests run one more frame after a load is
 * due. A frame is 20 ms, which is where waits such as 0.98 s plus two frames come from.
 */
#include <gtest/gtest.h>

#include "core/AppLocalDBManager.h"
#include "core/ChangeScreenOrientation.h"
#include "core/Common.h"
#include "core/CommonController.h"
#include "core/Loader.h"
#include "platform/engine/Screen.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "tests/core/CoreFixture.h"
#include "toolkit/ImageFader.h"

namespace {

// Scenes with a navigation controller: its Common has a full-screen fader, and an
// AR-only control named "switchMode".
struct NavigationFixture : CoreFixture {
    // Read when a scene is built, not when it is registered. A test can therefore clear it after
    // making the fixture, as long as it does so before Open.
    bool withFader = true;

    explicit NavigationFixture(bool withARStage = true) {
        for (const char* name : {"MainMenu", "GamePlayARMode", "GamePlayNormalMode", "Lesson", "GamePlay"}) {
            // Leaves the AR stage unregistered, which is how a device or build without it looks to
            // the controller.
            if (!withARStage && std::string(name) == "GamePlayARMode")
                continue;
            // The builder runs again on each load, so reloading a scene gives new objects in their
            // initial state. It captures the fixture by address, so the fixture must stay in place
            // while scenes can load.
            engine.Scenes().Register(name, 0, [this](Scene& scene) {
                SceneObject* fade = scene.CreateObject("SceneFader");
                fade->AddComponent<CanvasGroup>();
                auto* fader = fade->AddComponent<ImageFader>();
                // Left inactive so that a test can tell whether the controller activates it.
                fade->SetActive(false);
                SceneObject* switchMode = scene.CreateObject("switchMode");
                SceneObject* nav = scene.CreateObject("Navigation");
                auto* common = nav->AddComponent<Common>();
                if (withFader)
                    common->sceneFading = fader;
                common->selectedGoName = "stale"; // cleared when created
                auto* controller = nav->AddComponent<CommonController>();
                controller->m_sceneSwitchMode = switchMode;
                return true;
            });
        }
    }
    void Open(const char* scene) {
        SceneManager::LoadSceneAsync(scene);
        Frames(1);
    }
    // Looked up anew at each call, because a load replaces the scene and its objects. A reference
    // kept across a load would point at a destroyed controller.
    CommonController& Controller() { return *engine.ActiveScene().FindObjectOfType<CommonController>(); }
    Common& TheCommon() { return *engine.ActiveScene().FindObjectOfType<Common>(); }
    CanvasGroup& FaderGroup() {
        return *engine.ActiveScene().Find("SceneFader")->GetComponent<CanvasGroup>();
    }
};

} // namespace

TEST(CommonController, AGazeShorterThanTheLoadingTimeOpensNothing) {
    NavigationFixture f;
    f.Open("MainMenu");
    f.TheCommon().SelectedGoName("Lesson");
    f.Controller().LoadMenuItems(true);
    // Just short of the 3 s a gaze needs. The long wait after the cancel shows that the load was
    // dropped and not merely postponed.
    f.Seconds(2.9);
    f.Controller().LoadMenuItems(false);
    f.Seconds(5);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "MainMenu");
}

TEST(CommonController, AThreeSecondGazeFadesThenLoadsAfterAFurtherMoment) {
    NavigationFixture f;
    f.Open("MainMenu");
    f.Seconds(2); // the fader's own start-up fade is over
    // Sets a known starting point, so any later rise in alpha must come from the fade that belongs
    // to the load.
    f.FaderGroup().alpha = 0;
    EXPECT_EQ(f.TheCommon().SelectedGoName(), "");
    f.TheCommon().SelectedGoName("Lesson");
    f.Controller().LoadMenuItems(true);
    f.Controller().LoadMenuItems(true); // resting again restarts the one scheduled load
    // 149 frames, one short of the 3 s mark, so the fade must not have started. The second call
    // above came in the same frame and doesn't move this time.
    f.Seconds(2.98);
    EXPECT_EQ(f.FaderGroup().alpha, 0.0f);
    f.Frames(2); // 3 s: the fade starts from 0 and rises the frame after
    EXPECT_GT(f.FaderGroup().alpha, 0.0f);
    // Six more frames, 0.14 s after the fade began at frame 150. The load is due at 0.15 s, so it
    // is requested in frame 158 and the scene changes in frame 159.
    f.Seconds(0.12);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "MainMenu");
    f.Frames(2); // 0.15 s later the load is asked for; it completes at the next frame
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Lesson");
}

TEST(CommonController, WithoutAFaderTheDelayedLoadStillHappens) {
    NavigationFixture f;
    f.withFader = false;
    f.Open("MainMenu");
    f.Controller().LoadSceneByNameParam("Lesson");
    EXPECT_EQ(f.Controller().sceneNameAsParam, "Lesson");
    // Ten frames cover the 0.15 s delay and the extra frame in which the load completes. The
    // missing fader must not stop the load.
    f.Seconds(0.2);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Lesson");

    // This is the controller of the newly loaded Lesson scene. An empty name must end quietly: the
    // scene stays and no message about a scene is logged.
    f.Controller().LoadSceneByNameParam(""); // no name: nothing is loaded
    f.Seconds(0.5);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Lesson");
    EXPECT_FALSE(f.logs.Contains("Scene"));
}

TEST(CommonController, GamePlaySceneFollowsTheStoredViewModeAfterOneSecond) {
    struct Case {
        int stored; // -1: absent
        const char* scene;
    };
    for (Case c :
         {Case{1, "GamePlayARMode"}, Case{0, "GamePlayNormalMode"}, Case{-1, "GamePlayNormalMode"}}) {
        NavigationFixture f;
        f.Open("MainMenu");
        // For -1 nothing is written, so the key is really absent and the read falls back to the
        // normal stage.
        if (c.stored >= 0)
            f.store.SetInt("contentmodestatus", c.stored);
        f.Controller().LoadGamePlayScene();
        // 49 frames, one short of the second. The two frames that follow bring the request and
        // then the finished load.
        f.Seconds(0.98);
        EXPECT_EQ(SceneManager::ActiveSceneName(), "MainMenu");
        f.Frames(2);
        EXPECT_EQ(SceneManager::ActiveSceneName(), c.scene) << c.stored;
    }
}

TEST(CommonController, WithoutAnARStageAnARModuleOpensOnThe3DStage) {
    NavigationFixture f(false);
    f.Open("MainMenu");
    // The stored mode asks for AR, so the fallback comes from the missing scene and not from the
    // preference.
    f.store.SetInt("contentmodestatus", 1);
    f.Controller().LoadGamePlayScene();
    f.Seconds(1.02);
    // 1.02 s is 51 frames: 50 for the delay and one for the load. The fallback costs no extra
    // wait, and it is logged so that the change of stage can be explained.
    EXPECT_EQ(SceneManager::ActiveSceneName(), "GamePlayNormalMode");
    EXPECT_TRUE(f.logs.Contains("GamePlayARMode is not available; the module opens on the 3D stage"));
}

TEST(CommonController, BackKeyQuitsOnlyInTheMainMenu) {
    for (const char* scene : {"GamePlayNormalMode", "MainMenu"}) {
        NavigationFixture f;
        f.Open(scene);
        f.engine.GetInput().SetKey(KeyCode::Escape, true);
        f.Frames(1);
        EXPECT_EQ(Application::IsQuitting(), std::string(scene) == "MainMenu") << scene;
    }
}

TEST(CommonController, KeepsTheDisplayAwakeAndShowsTheModeSwitchOnlyInAR) {
    for (bool ar : {true, false}) {
        NavigationFixture f;
        // Has to be stored before the scene opens, since the controller sets the mode switch
        // during start-up.
        AppLocalDBManager::ContentViewModeAR(ar);
        // The AR scene is opened in both rounds. The switch therefore follows the stored flag and
        // not the scene's name.
        f.Open("GamePlayARMode");
        EXPECT_EQ(Screen::SleepTimeout(), Screen::kNeverSleep);
        EXPECT_EQ(f.engine.ActiveScene().Find("switchMode")->ActiveSelf(), ar);
        // The inactive fader was activated so that it can fade later.
        EXPECT_TRUE(f.engine.ActiveScene().Find("SceneFader")->ActiveSelf());
    }
}

TEST(CommonController, ImmediateLoadsAndReloads) {
    NavigationFixture f;
    f.Open("Lesson");
    f.Controller().LoadMainMenu();
    f.Frames(1);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "MainMenu");
    // The scene's name is the same before and after a reload, so it can't prove anything. The
    // marker can: it must be gone from the new Common.
    f.TheCommon().SelectedGoName("marker"); // a reload builds a fresh scene
    f.Controller().LoadCurrentActiveScene();
    f.Frames(1);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "MainMenu");
    EXPECT_EQ(f.TheCommon().SelectedGoName(), "");
    // Like LoadMainMenu, this one has no delay or fade: a single frame is enough to arrive.
    f.Controller().SwitchSceneByName("Lesson");
    f.Frames(1);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Lesson");
    f.Controller().ReplayScene();
    f.Seconds(0.2);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Lesson");
}

TEST(ChangeScreenOrientationAndLoader, LandscapeThenFullScreenGamePlay) {
    NavigationFixture f;
    f.Open("MainMenu");
    // Placed here by hand: which scene hosts it is the layout's choice.
    f.engine.ActiveScene().CreateObject("Launcher")->AddComponent<ChangeScreenOrientation>();
    f.Frames(1);
    EXPECT_EQ(Screen::Orientation(), ScreenOrientation::LandscapeLeft);
    // The order matters here: orientation changes in the first frame, while full screen waits for
    // the delay that follows.
    EXPECT_FALSE(Screen::FullScreen());
    // Eight frames, just past 0.15 s. Full screen is on by then, and the next frame completes the
    // load of GamePlay.
    f.Seconds(0.16);
    EXPECT_TRUE(Screen::FullScreen());
    f.Frames(1);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "GamePlay");
}

TEST(ChangeScreenOrientationAndLoader, LoaderSpinsClockwiseAtHalfATurnPerSecond) {
    CoreFixture f;
    SceneObject* spinner = f.engine.ActiveScene().CreateObject("loader");
    spinner->AddComponent<Loader>();
    f.Seconds(0.5); // 25 frames of -3.6 degrees
    // 25 frames of -3.6 degrees make -90, a quarter turn in half a second. The small tolerance
    // allows for rounding that builds up over the 25 float rotations.
    Quaternion expected = Quaternion::Euler(0, 0, -90);
    EXPECT_NEAR(Quaternion::Angle(spinner->GetTransform().LocalRotation(), expected), 0.0f, 0.05f);
}

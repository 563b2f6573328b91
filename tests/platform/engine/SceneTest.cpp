/*
 * Checks scene loading, the singleton claim and the quit flag. The fixture registers scenes whose
 * builders create one root with a counter, a singleton and a probe. Loads requested through
 * SceneManager are carried out by the next frame, so tests request, step the engine and then
 * inspect the operation, the active scene and the journal.
 */
#include <gtest/gtest.h>

#include "tests/platform/engine/Probe.h"

namespace {

class Counter : public Behaviour {
  public:
    // Static, so it is shared by counters of all scenes and carries over between tests; a test
    // must reset it before measuring.
    static inline int running = 0;
    // The loop has no exit, so the task ends only when the engine drops it, which is what the
    // scene change test relies on.
    Task Forever() {
        for (;;) {
            ++running;
            co_await NextFrame();
        }
    }
    void Start() override {
        StartTask(Forever());
        // The interval equals one fixture frame, so this adds one per frame beside the task's one.
        InvokeRepeating("Ping", 0.02, 0.02, [] { ++running; });
    }
};

class Manager : public Behaviour {
  public:
    static inline Ref<Manager> s_instance;
    static Manager* Instance() { return s_instance.Get(); }
    void Awake() override { ClaimSingleton(s_instance, this); }
};

struct SceneFixture : EngineFixture {
    std::vector<std::string> built;
    SceneFixture() {
        // Makes a builder for one scene; its return value reports success. The name is noted
        // first, so even a failing build shows in the list. Only the pointer is captured, which
        // holds because the names passed are string literals.
        auto builder = [this](const char* name, bool ok) {
            return [this, name, ok](Scene& scene) {
                built.push_back(name);
                SceneObject* root = scene.CreateObject(std::string(name) + "Root");
                root->AddComponent<Counter>();
                root->AddComponent<Manager>();
                AddProbe(root, name);
                return ok;
            };
        };
        engine.Scenes().Register("MainMenu", 0, builder("MainMenu", true));
        engine.Scenes().Register("GamePlayNormalMode", 2, builder("GamePlayNormalMode", true));
        engine.Scenes().Register("Broken", 3, builder("Broken", false));
    }
};

} // namespace

TEST(Scenes, LoadCompletesNextFrameAndReplacesTheScene) {
    SceneFixture f;
    auto op = SceneManager::LoadSceneAsync("MainMenu");
    EXPECT_FALSE(op->IsDone());
    f.engine.Frame();
    EXPECT_TRUE(op->IsDone());
    EXPECT_TRUE(op->Succeeded());
    EXPECT_EQ(SceneManager::ActiveSceneName(), "MainMenu");
    Manager* first = Manager::Instance();
    ASSERT_NE(first, nullptr);
    f.Take();

    // Index 2 is the number GamePlayNormalMode was registered under, not its position in the list.
    SceneManager::LoadSceneAsync(2);
    f.engine.Frame();
    EXPECT_EQ(SceneManager::ActiveSceneName(), "GamePlayNormalMode");
    auto journal = f.Take();
    ASSERT_GE(journal.size(), 4u);
    // The old scene is torn down completely before anything in the new one wakes.
    EXPECT_EQ(journal[0], "MainMenu:OnDisable");
    EXPECT_EQ(journal[1], "MainMenu:OnDestroy");
    EXPECT_EQ(journal[2], "GamePlayNormalMode:Awake");
    // The old scene's singleton counted as absent; the new scene's instance took over.
    ASSERT_NE(Manager::Instance(), nullptr);
    EXPECT_EQ(&Manager::Instance()->Object(), f.engine.ActiveScene().Find("GamePlayNormalModeRoot"));
}

TEST(Scenes, SceneChangeEndsTasksAndDelayedCalls) {
    SceneFixture f;
    SceneManager::LoadSceneAsync("MainMenu");
    f.engine.Frame();
    f.engine.Frame();
    EXPECT_EQ(f.engine.Tasks().TaskCount(), 1u);
    SceneManager::LoadSceneAsync("GamePlayNormalMode");
    f.engine.Frame();
    // Only the new scene's task is alive; the old one's never resumes again.
    EXPECT_EQ(f.engine.Tasks().TaskCount(), 1u);
    Counter::running = 0;
    f.engine.Frame();
    // A leftover task or repeating call from the old scene would push the sum above 2.
    EXPECT_EQ(Counter::running, 2) << "one task step and one delayed call";
}

TEST(Scenes, TwoLoadsInOneFrameTheLastDecides) {
    SceneFixture f;
    auto a = SceneManager::LoadSceneAsync("GamePlayNormalMode");
    auto b = SceneManager::LoadSceneAsync("MainMenu");
    f.engine.Frame();
    EXPECT_TRUE(a->IsDone());
    EXPECT_TRUE(b->IsDone());
    EXPECT_EQ(SceneManager::ActiveSceneName(), "MainMenu");
    // Both builders run in request order, and the earlier scene is then replaced by the later one.
    EXPECT_EQ(f.built, (std::vector<std::string>{"GamePlayNormalMode", "MainMenu"}));
}

TEST(Scenes, UnknownOrFailingSceneLeavesNothingHalfBuilt) {
    SceneFixture f;
    CapturingLogSink logs;
    auto unknown = SceneManager::LoadSceneAsync("Nowhere");
    // An unregistered name fails at once, without a frame; the registered but failing scene below
    // is only tried when the frame runs.
    EXPECT_TRUE(unknown->IsDone());
    EXPECT_FALSE(unknown->Succeeded());
    EXPECT_TRUE(logs.Contains("Scene 'Nowhere' couldn't be loaded because it is not registered"));

    auto broken = SceneManager::LoadSceneAsync("Broken");
    f.engine.Frame();
    EXPECT_FALSE(broken->Succeeded());
    EXPECT_TRUE(f.engine.ActiveScene().Roots().empty());
    // Nothing of the failed build ever woke.
    EXPECT_EQ(f.Take(), std::vector<std::string>{});
}

TEST(Singletons, LaterInstanceDestroysItsOwnObject) {
    EngineFixture f;
    Scene& s = f.engine.ActiveScene();
    SceneObject* a = s.CreateObject("a");
    a->AddComponent<Manager>();
    SceneObject* b = s.CreateObject("b");
    b->AddComponent<Manager>();
    // The second Manager finds the place taken when it wakes, and by the end of this frame its
    // whole object is gone, not just the component.
    f.engine.Frame();
    EXPECT_EQ(&Manager::Instance()->Object(), a);
    EXPECT_EQ(s.Find("b"), nullptr);
    EXPECT_TRUE(a->IsAlive());
    Destroy(a);
    f.engine.Frame();
    // The reference reads as null once its object is destroyed, so nobody has to clear it.
    EXPECT_EQ(Manager::Instance(), nullptr);
}

TEST(Quit, ApplicationQuitRaisesTheFlag) {
    EngineFixture f;
    EXPECT_FALSE(f.engine.QuitRequested());
    Application::Quit();
    EXPECT_TRUE(f.engine.QuitRequested());
}

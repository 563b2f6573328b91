/*
 * Pins down which lifecycle hooks the engine calls, and in what order, when objects are created,
 * enabled, deactivated, reparented, paused or destroyed. Probes write each hook into the fixture's
 * journal, and a test compares the journal with the expected list. Most scenarios are rows of a
 * parameter table run by one shared test body; Take is called inside a scenario to discard the
 * set-up hooks that are not its subject.
 */
#include <gtest/gtest.h>

#include "tests/platform/engine/Probe.h"

using Journal = std::vector<std::string>;

TEST(Lifecycle, OrderWithinTheFirstFrames) {
    EngineFixture f;
    Scene& scene = f.engine.ActiveScene();
    f.AddProbe(scene.CreateObject("a"), "a");
    // Awake and OnEnable arrive while the probe is being added, before any frame has run.
    EXPECT_EQ(f.Take(), (Journal{"a:Awake", "a:OnEnable"}));
    f.engine.Frame();
    // Start is held back to the first frame and runs ahead of its updates; the second frame shows
    // that it isn't repeated.
    EXPECT_EQ(f.Take(), (Journal{"a:Start", "a:FixedUpdate", "a:Update", "a:LateUpdate"}));
    f.engine.Frame();
    EXPECT_EQ(f.Take(), (Journal{"a:FixedUpdate", "a:Update", "a:LateUpdate"}));
}

// One table row: act plays the scenario, and expected is what remains in the journal after the
// last Take within it.
struct LifecycleCase {
    const char* name;
    std::function<void(EngineFixture&, Scene&)> act;
    Journal expected;
};

class LifecycleCases : public ::testing::TestWithParam<LifecycleCase> {};

TEST_P(LifecycleCases, Journal) {
    EngineFixture f;
    Scene& scene = f.engine.ActiveScene();
    GetParam().act(f, scene);
    // The engine is still alive at this point, so hooks from its teardown are not part of the
    // comparison.
    EXPECT_EQ(f.Take(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Engine, LifecycleCases,
    ::testing::Values(
        LifecycleCase{"InactiveObjectWakesOnFirstActivation",
                      [](EngineFixture& f, Scene& s) {
                          SceneObject* o = s.CreateObject("o");
                          // Deactivated before the probe is added, so neither adding it nor the
                          // first frame may log anything; the expected list comes wholly from the
                          // activation and the frame after it.
                          o->SetActive(false);
                          f.AddProbe(o, "o");
                          f.engine.Frame();
                          o->SetActive(true);
                          f.engine.Frame();
                      },
                      {"o:Awake", "o:OnEnable", "o:Start", "o:FixedUpdate", "o:Update", "o:LateUpdate"}},
        LifecycleCase{"DisabledBehaviourAwakesButStartsOnlyWhenEnabled",
                      [](EngineFixture& f, Scene& s) {
                          // A disabled probe on an active object gets Awake at once, but OnEnable
                          // waits for SetEnabled and Start for the frame after that. The first
                          // frame therefore contributes nothing.
                          Probe* p = f.AddProbe(s.CreateObject("o"), "o", false);
                          f.engine.Frame();
                          p->SetEnabled(true);
                          f.engine.Frame();
                      },
                      {"o:Awake", "o:OnEnable", "o:Start", "o:FixedUpdate", "o:Update", "o:LateUpdate"}},
        LifecycleCase{"ObjectCreatedDuringUpdateStartsNextFrame",
                      [](EngineFixture& f, Scene& s) {
                          Probe* p = f.AddProbe(s.CreateObject("a"), "a");
                          f.engine.Frame();
                          f.Take();
                          p->onUpdate = [&f, &s](Probe& self) {
                              self.onUpdate = nullptr;
                              f.AddProbe(s.CreateObject("b"), "b");
                          };
                          // In this frame "b" is created during a's Update: it wakes immediately,
                          // ahead of a:LateUpdate, but gets no Start or updates. The next frame
                          // begins with b:Start, and from then on each phase visits "a" before
                          // "b".
                          f.engine.Frame();
                          f.engine.Frame();
                      },
                      {"a:FixedUpdate", "a:Update", "b:Awake", "b:OnEnable", "a:LateUpdate", "b:Start",
                       "a:FixedUpdate", "b:FixedUpdate", "a:Update", "b:Update", "a:LateUpdate",
                       "b:LateUpdate"}},
        LifecycleCase{"DeactivatingParentDisablesChildren",
                      [](EngineFixture& f, Scene& s) {
                          SceneObject* parent = s.CreateObject("p");
                          f.AddProbe(parent, "p");
                          f.AddProbe(s.CreateObject("c", parent), "c");
                          f.engine.Frame();
                          f.Take();
                          // One call on the parent reaches the child too, parent first. The frame
                          // spent inactive adds nothing, and reactivation brings OnEnable without
                          // a second Awake.
                          parent->SetActive(false);
                          f.engine.Frame();
                          parent->SetActive(true);
                      },
                      {"p:OnDisable", "c:OnDisable", "p:OnEnable", "c:OnEnable"}},
        LifecycleCase{"DestroyIsDeferredToTheEndOfTheFrame",
                      [](EngineFixture& f, Scene& s) {
                          SceneObject* o = s.CreateObject("o");
                          Probe* p = f.AddProbe(o, "o");
                          f.engine.Frame();
                          f.Take();
                          // Destroy only marks the object: its LateUpdate still runs in this
                          // frame, then OnDisable and OnDestroy follow. The second frame shows
                          // that nothing comes after them.
                          p->onUpdate = [](Probe& self) { Destroy(&self.Object()); };
                          f.engine.Frame();
                          f.engine.Frame();
                      },
                      {"o:FixedUpdate", "o:Update", "o:LateUpdate", "o:OnDisable", "o:OnDestroy"}},
        LifecycleCase{"DestroyNeverAwakenedCallsNoHooks",
                      [](EngineFixture& f, Scene& s) {
                          SceneObject* o = s.CreateObject("o");
                          o->SetActive(false);
                          f.AddProbe(o, "o");
                          // The object was never active, so its probe never woke, and hooks that
                          // would undo a wake-up are left out.
                          Destroy(o);
                          f.engine.Frame();
                      },
                      {}},
        LifecycleCase{"DelayedDestroy",
                      [](EngineFixture& f, Scene& s) {
                          SceneObject* o = s.CreateObject("o");
                          f.AddProbe(o, "o");
                          // With 0.02 s frames the 0.05 s delay falls between the second and third
                          // frame, so the object lives through 0.04 and goes at the end of the
                          // frame that reaches 0.06.
                          Destroy(o, 0.05);
                          f.engine.Frame(); // t = 0.02
                          f.engine.Frame(); // t = 0.04
                          EXPECT_TRUE(o->IsAlive());
                          // Drops the first two frames, leaving just the third one for the
                          // comparison.
                          f.Take();
                          f.engine.Frame(); // t = 0.06
                      },
                      {"o:FixedUpdate", "o:Update", "o:LateUpdate", "o:OnDisable", "o:OnDestroy"}},
        LifecycleCase{"ApplicationPauseReachesActiveBehaviours",
                      [](EngineFixture& f, Scene& s) {
                          f.AddProbe(s.CreateObject("a"), "a");
                          // The disabled probe must stay out of the result: pause and resume reach
                          // only enabled behaviours.
                          f.AddProbe(s.CreateObject("b"), "b", false);
                          f.Take();
                          f.engine.SetPaused(true);
                          f.engine.SetPaused(false);
                      },
                      {"a:Pause", "a:Resume"}},
        LifecycleCase{"WakeSuspensionWakesInHierarchyOrder",
                      [](EngineFixture& f, Scene& s) {
                          // AddProbe opens a suspension of its own, so this also shows that they
                          // nest: the inner one ending wakes nothing while this one is held. It is
                          // released when the lambda returns, and the root then wakes before the
                          // child although the child's probe was added first.
                          Scene::WakeSuspension hold(s);
                          SceneObject* root = s.CreateObject("r");
                          SceneObject* child = s.CreateObject("c", root);
                          f.AddProbe(child, "c");
                          f.AddProbe(root, "r");
                          EXPECT_TRUE(f.journal.empty());
                      },
                      {"r:Awake", "r:OnEnable", "c:Awake", "c:OnEnable"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Lifecycle, ReparentingUnderInactiveParentDisables) {
    EngineFixture f;
    Scene& s = f.engine.ActiveScene();
    SceneObject* hidden = s.CreateObject("hidden");
    hidden->SetActive(false);
    SceneObject* o = s.CreateObject("o");
    f.AddProbe(o, "o");
    f.Take();
    // The object's own active flag isn't touched; moving it below an inactive parent is enough to
    // disable its behaviours at once.
    o->GetTransform().SetParent(&hidden->GetTransform());
    EXPECT_FALSE(o->ActiveInHierarchy());
    EXPECT_EQ(f.Take(), (Journal{"o:OnDisable"}));
    EXPECT_EQ(o->Path(), "hidden/o");
}

TEST(Lifecycle, FindByTypeHonoursInactive) {
    EngineFixture f;
    Scene& s = f.engine.ActiveScene();
    SceneObject* root = s.CreateObject("root");
    SceneObject* child = s.CreateObject("child", root);
    child->SetActive(false);
    // The probe sits on an inactive object, so the searches downwards and across the scene miss it
    // unless the argument asks for inactive ones. The parent search starts at the object itself
    // and finds it without that argument, as does the lookup by path.
    Probe* p = f.AddProbe(child, "c");
    EXPECT_EQ(root->GetComponentInChildren<Probe>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Probe>(true), p);
    EXPECT_EQ(s.FindObjectOfType<Probe>(), nullptr);
    EXPECT_EQ(s.FindObjectOfType<Probe>(true), p);
    EXPECT_EQ(child->GetComponentInParent<Probe>(), p);
    EXPECT_EQ(s.Find("root/child"), child);
}

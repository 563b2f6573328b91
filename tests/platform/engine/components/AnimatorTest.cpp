/*
 * Drives animators and simple clip players with a fixed-step clock, so the state, clip and time
 * after a given number of frames can be worked out by hand. A controller is built as data, handed
 * to an Animator, steered through parameters and advanced by Engine::Frame. A named clip without
 * curve data goes to a recording backend, while a state with a curve clip moves a UI rect that the
 * tests read back. Both animator fixtures install their backend on construction and take it out
 * again on destruction.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/components/Animation.h"
#include "platform/engine/components/AnimationBackend.h"
#include "platform/engine/components/Animator.h"
#include "platform/engine/components/CurveClip.h"
#include "platform/engine/ui/RectTransform.h"

namespace {

// Takes the place of the model's animation player and keeps the last sample it was asked for. The
// clip name is copied because a string_view doesn't own its characters.
class RecordingAnimationBackend : public AnimationBackend {
  public:
    void Sample(SceneObject&, std::string_view clip, float seconds) override {
        lastClip = std::string(clip);
        lastSeconds = seconds;
    }
    std::string lastClip;
    float lastSeconds = -1;
};

std::shared_ptr<AnimatorController> MenuController() {
    auto c = std::make_shared<AnimatorController>();
    c->parameters = {{"open", AnimatorControllerParameterType::Bool, 0},
                     {"Jump", AnimatorControllerParameterType::Trigger, 0}};
    c->states = {
        {"Closed", "", 1, 1, true}, {"Open", "menu_open", 0.5f, 1, false}, {"Jump", "", 0.2f, 1, false}};
    // A row gives from, to, conditions, the exit-time flag and the exit time. Closed and Open
    // follow the bool in both directions; Jump goes back without a condition once its 0.2 s have
    // run.
    c->transitions = {
        {"Closed", "Open", {{"open", AnimatorConditionMode::If, 0}}, false, 1},
        {"Open", "Closed", {{"open", AnimatorConditionMode::IfNot, 0}}, false, 1},
        {"", "Jump", {{"Jump", AnimatorConditionMode::If, 0}}, false, 1},
        {"Jump", "Closed", {}, true, 1},
    };
    return c;
}

// Members are built in the order they are declared, so the engine must stay ahead of the animator,
// which is created in its scene.
struct AnimatorFixture : ::testing::Test {
    Engine engine{std::make_unique<FixedStepClock>(0.1)};
    RecordingAnimationBackend backend;
    Animator* animator = engine.ActiveScene().CreateObject("menu")->AddComponent<Animator>();

    AnimatorFixture() {
        AnimationBackend::Install(&backend);
        animator->SetController(MenuController());
    }
    // Runs before the members are destroyed, so the backend is uninstalled while it still exists.
    ~AnimatorFixture() override { AnimationBackend::Install(nullptr); }
    std::string State() const { return animator->GetCurrentAnimatorStateInfo().name; }
};

TEST_F(AnimatorFixture, BoolParametersDriveTransitions) {
    EXPECT_EQ(State(), "Closed");
    engine.Frame();
    EXPECT_EQ(State(), "Closed");
    animator->SetBool("open", true);
    engine.Frame();
    EXPECT_EQ(State(), "Open");
    EXPECT_EQ(backend.lastClip, "menu_open");
    AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo();
    // The transition and the first step of the new state share one frame: Open is already 0.1 s
    // in, 0.2 of its length.
    EXPECT_NEAR(info.normalizedTime, 0.1f / 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(info.length, 0.5f);
    animator->speed = 2;
    engine.Frame();
    // At speed 2 a 0.1 s frame counts as 0.2 s, so Open is 0.1 + 0.2 = 0.3 s into its 0.5 s.
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo().normalizedTime, 0.6f, 1e-5f);
    animator->SetBool("open", false);
    engine.Frame();
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Closed"));
}

TEST_F(AnimatorFixture, TriggersAreUsedUpByTheirTransition) {
    animator->SetTrigger("Jump");
    EXPECT_TRUE(animator->GetBool("Jump"));
    engine.Frame();
    EXPECT_EQ(State(), "Jump");
    // Taking the transition clears the trigger; otherwise Jump could be entered again without a
    // new SetTrigger.
    EXPECT_FALSE(animator->GetBool("Jump"));
    engine.Frame(); // 0.2 s into a 0.2 s state: its exit time is reached
    engine.Frame();
    EXPECT_EQ(State(), "Closed");

    animator->SetTrigger("Jump");
    // Withdrawn before a frame could act on it, so the state does not change.
    animator->ResetTrigger("Jump");
    engine.Frame();
    EXPECT_EQ(State(), "Closed");
}

TEST_F(AnimatorFixture, PlayJumpsAndDisabledAnimatorsStandStill) {
    animator->Play("Open", -1, 0.5f);
    EXPECT_EQ(State(), "Open");
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo().normalizedTime, 0.5f);
    CapturingLogSink log;
    animator->Play("Nowhere");
    // An unknown name is logged and leaves the current state as it was.
    EXPECT_EQ(State(), "Open");
    EXPECT_TRUE(log.Contains("Animator on menu: no state named Nowhere"));

    animator->SetEnabled(false);
    animator->SetBool("open", true);
    engine.Frame();
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo().normalizedTime, 0.5f);
    animator->SetEnabled(true); // restarts from the default state, parameters kept
    EXPECT_EQ(State(), "Closed");
    EXPECT_TRUE(animator->GetBool("open"));
}

TEST(Animation, PlaysNamedClipsToTheirEnd) {
    Engine engine(std::make_unique<FixedStepClock>(0.1));
    SceneObject* o = engine.ActiveScene().CreateObject("rover");
    // Kept inactive until the clips are set, since activation starts the first one.
    o->SetActive(false);
    auto* animation = o->AddComponent<Animation>();
    animation->clips = {{"drive", 0.25f, false}, {"wave", 1, true}};
    o->SetActive(true); // plays the first clip
    EXPECT_TRUE(animation->IsPlaying("drive"));
    EXPECT_FALSE(animation->Play("missing"));
    // Three frames make 0.3 s, past the 0.25 s of the clip, which doesn't loop.
    for (int i = 0; i < 3; ++i)
        engine.Frame();
    EXPECT_FALSE(animation->isPlaying());
    EXPECT_TRUE(animation->Play("wave"));
    for (int i = 0; i < 30; ++i)
        engine.Frame();
    EXPECT_TRUE(animation->IsPlaying("wave"));
}

// A panel under the animator's object that data clips slide, straight so that
// each 0.05 s frame is an exact step: "Closed" x 0 -> -100 and "Open" -100 -> 0
// in 0.25 s; "Spin" x 0 -> 20 in 0.2 s, looping.
struct SlideFixture : ::testing::Test {
    Engine engine{std::make_unique<FixedStepClock>(0.05)};
    RecordingAnimationBackend backend;
    SceneObject* menu = engine.ActiveScene().CreateObject("Menu");
    RectTransform* items = engine.ActiveScene().CreateObject("Items", menu)->AddComponent<RectTransform>();
    Animator* animator = menu->AddComponent<Animator>();

    // Builds a straight run of the Items rect's x from one value to the other over length seconds.
    // The target name is looked up below the animator's object.
    static std::shared_ptr<const CurveClip> Slide(float from, float to, float length) {
        auto clip = std::make_shared<CurveClip>();
        clip->length = length;
        clip->curves = {{"Items", ClipProperty::AnchoredPositionX,
                         CurveClip::Through({{0, from}, {length, to}}, CurveInterpolation::Linear)}};
        return clip;
    }
    SlideFixture() {
        AnimationBackend::Install(&backend);
        auto c = std::make_shared<AnimatorController>();
        c->parameters = {{"open", AnimatorControllerParameterType::Bool, 0}};
        c->states = {{"Closed", "Hide", 0.25f, 1, false, Slide(0, -100, 0.25f)},
                     {"Open", "Show", 0.25f, 1, false, Slide(-100, 0, 0.25f)},
                     {"Spin", "Spin", 0.2f, 1, true, Slide(0, 20, 0.2f)}};
        c->transitions = {{"Closed", "Open", {{"open", AnimatorConditionMode::If, 0}}, false, 1},
                          {"Open", "Closed", {{"open", AnimatorConditionMode::IfNot, 0}}, false, 1}};
        animator->SetController(c);
    }
    ~SlideFixture() override { AnimationBackend::Install(nullptr); }
    // x after each of the next frames.
    std::vector<float> Slides(int frames) {
        std::vector<float> xs;
        for (int i = 0; i < frames; ++i) {
            engine.Frame();
            // Rounded to thousandths so that float error doesn't break the exact vector
            // comparisons.
            xs.push_back(std::round(items->AnchoredPosition().x * 1000) / 1000);
        }
        return xs;
    }
};

TEST_F(SlideFixture, OpenSlidesThePanelInAndClosingSlidesItBack) {
    // 100 units in 0.25 s is 20 a frame; the sixth frame holds the end value, as the state doesn't
    // loop.
    EXPECT_EQ(Slides(6), (std::vector<float>{-20, -40, -60, -80, -100, -100}));
    animator->SetBool("open", true);
    EXPECT_EQ(Slides(7), (std::vector<float>{-80, -60, -40, -20, 0, 0, 0})); // then holds
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo().name, "Open");
    animator->SetBool("open", false);
    EXPECT_EQ(Slides(6), (std::vector<float>{-20, -40, -60, -80, -100, -100}));
    // A state entered half way through another starts its clip from the beginning.
    animator->SetBool("open", true);
    EXPECT_EQ(Slides(2), (std::vector<float>{-80, -60}));
    animator->SetBool("open", false);
    // The panel was at -60, but the closing clip runs from 0, so one frame puts it at -20 and not
    // at -80.
    EXPECT_EQ(Slides(1), (std::vector<float>{-20}));
    EXPECT_EQ(backend.lastClip, ""); // data clips never reach the model's backend
}

TEST_F(SlideFixture, ALoopingStateStartsOverEachRun) {
    animator->Play("Spin");
    EXPECT_EQ(Slides(3), (std::vector<float>{5, 10, 15}));
    EXPECT_EQ(Slides(2).back(), 5);  // 0.25 s: 0.05 s into the second run
    EXPECT_EQ(Slides(6).back(), 15); // 0.55 s: 0.15 s into the third run
    // Normalized time counts the finished runs as well: 11 frames are 0.55 s, and 0.55 / 0.2 =
    // 2.75.
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo().normalizedTime, 2.75f, 1e-4f);
}

} // namespace

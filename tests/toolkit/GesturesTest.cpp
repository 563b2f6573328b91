#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/ui/PointerEventData.h"
#include "tests/platform/engine/ui/UiFixture.h"
#include "toolkit/DoubleTapDetect.h"
#include "toolkit/KaltrixMultiplayer/LongTapDetect.h"
#include "toolkit/MoveContentUpDown.h"
#include "toolkit/PinchZoomRotate.h"
#include "toolkit/TouchRotateAround.h"
#include "toolkit/TouchScrollUpDown.h"

namespace {

constexpr float kDt = 0.02f;

Touch Finger(int id, Vector2 at, Vector2 delta = {0, 0}, TouchPhase phase = TouchPhase::Moved, int taps = 1) {
    Touch t;
    t.fingerId = id;
    t.position = at;
    t.deltaPosition = delta;
    t.phase = phase;
    t.tapCount = taps;
    return t;
}

struct GestureFixture : ::testing::Test {
    Engine engine{std::make_unique<FixedStepClock>(kDt)};
    Scene& scene = engine.ActiveScene();

    // One frame with these touches down.
    void Frame(std::vector<Touch> touches = {}) {
        engine.GetInput().SetTouches(std::move(touches));
        engine.Frame();
    }
    // Two fingers on a horizontal line, `spread` pixels apart, each moving `step` outwards this frame.
    void PinchFrame(float spread, float step) {
        Frame(
            {Finger(0, {500 - spread / 2, 300}, {-step, 0}), Finger(1, {500 + spread / 2, 300}, {step, 0})});
    }
};

struct PinchFixture : GestureFixture {
    SceneObject* model = scene.CreateObject("model");
    PinchZoomRotate* pinch = nullptr;

    void Make(Vector3 startScale) {
        model->GetTransform().SetLocalScale(startScale);
        model->GetTransform().SetPosition({1, 2, 3});
        pinch = scene.CreateObject("gestures")->AddComponent<PinchZoomRotate>();
        pinch->m_scaledTransform.Reset(model);
        Frame(); // first frame: the defaults are taken
    }
    float Scale() const { return model->GetTransform().LocalScale().x; }
};

TEST_F(PinchFixture, FirstPinchStartsFromTheModelsScaleAndTheTargetStaysInItsRange) {
    Make({1.2f, 1.2f, 1.2f});
    PinchFrame(200, 0); // fingers down, not moving: nothing jumps
    EXPECT_TRUE(pinch->m_scaling);
    EXPECT_FLOAT_EQ(Scale(), 1.2f);
    for (int i = 0; i < 200; ++i)
        PinchFrame(200 + 20.0f * i, 10); // 20 px apart more every frame
    EXPECT_FLOAT_EQ(pinch->target_scaled_value.x, 2.0f);
    EXPECT_GT(Scale(), 1.2f);
    EXPECT_LE(Scale(), 2.0f);
    for (int i = 0; i < 400; ++i)
        PinchFrame(4000 - 8.0f * i, -4);
    EXPECT_FLOAT_EQ(pinch->target_scaled_value.x, 0.5f);

    // A third finger ends the pinch: the target is the scale reached.
    const float reached = Scale();
    Frame({Finger(0, {100, 100}), Finger(1, {200, 100}), Finger(2, {300, 100})});
    EXPECT_FALSE(pinch->m_scaling);
    EXPECT_FLOAT_EQ(pinch->target_scaled_value.x, reached);
}

TEST_F(PinchFixture, AModelOutsideTheRangeIsDrawnIntoItAndAnInactiveOneIsLeftAlone) {
    Make({3, 3, 3});
    model->SetActive(false);
    PinchFrame(200, 5);
    EXPECT_FALSE(pinch->m_scaling);
    EXPECT_FLOAT_EQ(model->GetTransform().LocalScale().x, 3.0f);
    model->SetActive(true);
    PinchFrame(200, 0);
    EXPECT_FLOAT_EQ(pinch->target_scaled_value.x, 2.0f);
    EXPECT_NEAR(Scale(), 3.0f + (2.0f - 3.0f) * kDt, 1e-5f);
}

TEST_F(PinchFixture, ResetEasesBackAndLandsExactly) {
    Make({1, 1, 1});
    pinch->m_RepositionActive = true;
    model->GetTransform().SetLocalScale({1.7f, 1.7f, 1.7f});
    model->GetTransform().SetPosition({4, 2, 3});
    pinch->Resize();
    EXPECT_LT(Scale(), 1.7f); // the first step runs at once
    int frames = 0;
    while ((Scale() != 1.0f || model->GetTransform().Position().x != 1.0f) && frames < 200) {
        Frame();
        ++frames;
    }
    EXPECT_GT(frames, 10); // eased, not jumped
    EXPECT_EQ(model->GetTransform().LocalScale(), Vector3::One());
    EXPECT_EQ(model->GetTransform().Position(), (Vector3{1, 2, 3}));

    // Already at the default within 0.001: set exactly, in the same frame.
    model->GetTransform().SetLocalScale({1.0005f, 1, 1});
    pinch->Resize();
    EXPECT_EQ(model->GetTransform().LocalScale(), Vector3::One());
}

TEST_F(GestureFixture, TurningByOneFingerAndByAChosenPivot) {
    SceneObject* model = scene.CreateObject("model");
    auto* around = scene.CreateObject("handle", model)->AddComponent<TouchRotateAround>();
    SceneObject* other = scene.CreateObject("other");
    auto* chosen = scene.CreateObject("chooser")->AddComponent<TouchRotateAroundTransform>();
    chosen->pivotTransform.Reset(other);
    Frame();
    EXPECT_EQ(around->pivotTransform.Get(), model);

    Frame({Finger(0, {300, 300}, {50, 0})}); // -(50 x 0.02 x 4) = -4 degrees
    EXPECT_NEAR(model->GetTransform().EulerAngles().y, 356.0f, 1e-3f);
    EXPECT_NEAR(other->GetTransform().EulerAngles().y, 356.0f, 1e-3f);
    Frame({Finger(0, {300, 300}, {-25, 40}), Finger(1, {600, 300})}); // two fingers: only the chosen pivot
    EXPECT_NEAR(model->GetTransform().EulerAngles().y, 356.0f, 1e-3f);
    EXPECT_NEAR(other->GetTransform().EulerAngles().y, 358.0f, 1e-3f);
    chosen->pivotTransform.Reset(nullptr);
    Frame({Finger(0, {300, 300}, {50, 0})}); // no pivot: skipped, no crash
    EXPECT_NEAR(other->GetTransform().EulerAngles().y, 358.0f, 1e-3f);
}

TEST_F(GestureFixture, TwoFingerPanMovesByTouchZeroInsideItsBox) {
    SceneObject* model = scene.CreateObject("model");
    model->GetTransform().SetPosition({0, 0, 5});
    auto* pan = model->AddComponent<TouchScrollUpDown>();
    pan->speed = 0.01f;
    Frame();
    Frame({Finger(0, {100, 100}, {30, 20})}); // one finger: nothing
    EXPECT_EQ(model->GetTransform().Position(), (Vector3{0, 0, 5}));
    Frame({Finger(0, {100, 100}, {0, 0}, TouchPhase::Stationary), Finger(1, {300, 100}, {50, 50})});
    EXPECT_EQ(model->GetTransform().Position(), (Vector3{0, 0, 5}));
    Frame({Finger(0, {100, 100}, {30, -20}), Finger(1, {300, 100})});
    EXPECT_NEAR(Vector3::Distance(model->GetTransform().Position(), {0.3f, -0.2f, 5}), 0.0f, 1e-5f);
    for (int i = 0; i < 20; ++i)
        Frame({Finger(0, {100, 100}, {30, 50}), Finger(1, {300, 100})});
    EXPECT_EQ(model->GetTransform().Position(), (Vector3{1, 1, 5})); // clamped at the right and top
}

TEST_F(GestureFixture, HoldToMoveFollowsTheLastButton) {
    SceneObject* lift = scene.CreateObject("lift");
    auto* move = lift->AddComponent<MoveContentUpDown>();
    Frame();
    move->MoveContentUp();
    for (int i = 0; i < 10; ++i)
        Frame();
    const float high = lift->GetTransform().Position().y;
    EXPECT_GT(high, 0.1f);
    move->MoveContentDown(); // no release in between
    Frame();
    EXPECT_LT(lift->GetTransform().Position().y, high);
    move->ReleaseTap();
    const float left = lift->GetTransform().Position().y;
    for (int i = 0; i < 10; ++i)
        Frame();
    EXPECT_EQ(lift->GetTransform().Position().y, left);
}

// Long press on a part, with a frame of 0.1 s: the touch is held and then lifted.
struct LongPressFixture : ::testing::Test {
    Engine engine{std::make_unique<FixedStepClock>(0.1)};
    Scene& scene = engine.ActiveScene();
    SceneObject* part = scene.CreateObject("part");
    SceneObject* other = scene.CreateObject("other");
    KaltrixMultiplayer::LongTapDetect* longTap = part->AddComponent<KaltrixMultiplayer::LongTapDetect>();
    PointerEventData press;

    LongPressFixture() {
        auto* utility =
            scene.CreateObject("utility")->AddComponent<KaltrixMultiplayer::ObjectHideAndShowUtility>();
        utility->gameobjects = {Ref<SceneObject>(part), Ref<SceneObject>(other)};
        longTap->hideAndShowUtility.Reset(utility);
        engine.Frame();
    }
    // Presses, holds for `seconds`, then lifts.
    void Hold(double seconds) {
        engine.GetInput().SetTouches({Finger(0, {10, 10}, {}, TouchPhase::Began)});
        longTap->OnPointerDown(press);
        engine.Frame();
        const int frames = static_cast<int>(seconds / 0.1 + 0.5);
        for (int i = 0; i < frames; ++i) {
            engine.GetInput().SetTouches({Finger(0, {10, 10}, {}, TouchPhase::Stationary)});
            engine.Frame();
        }
        longTap->OnPointerUp(press);
        engine.GetInput().SetTouches({});
        engine.Frame();
    }
};

TEST_F(LongPressFixture, FiresOnlyPastItsDurationAndOncePerPress) {
    Hold(2.9);
    EXPECT_TRUE(other->ActiveSelf());
    Hold(3.1);
    EXPECT_FALSE(other->ActiveSelf());
    EXPECT_TRUE(part->ActiveSelf()); // the pressed part stays
    EXPECT_TRUE(longTap->status);
    Hold(6.5); // one more long press, however long: shows them again, once
    EXPECT_TRUE(other->ActiveSelf());
    EXPECT_FALSE(longTap->status);
}

TEST_F(GestureFixture, DoubleTapsAlternateForwardAndBack) {
    CapturingLogSink logs;
    Log::SetConsoleEnabled(false);
    auto* stepper = scene.CreateObject("stepper")->AddComponent<AnimationControllerManager>();
    stepper->_animMaxIndex = 5;
    auto* tap = scene.CreateObject("model")->AddComponent<DoubleTapDetect>();
    tap->_animationControllerManager.Reset(stepper);
    auto* twin = scene.CreateObject("twin")->AddComponent<KaltrixMultiplayer::DoubleTapDetect>();
    auto* twinStepper =
        scene.CreateObject("twinStepper")->AddComponent<KaltrixMultiplayer::AnimationControllerManager>();
    twinStepper->_animMaxIndex = 5;
    twin->_animationControllerManager.Reset(twinStepper);
    Frame();

    Frame({Finger(0, {5, 5}, {}, TouchPhase::Began, 2)});
    EXPECT_EQ(stepper->_animIndex, 1);
    Frame({Finger(0, {5, 5}, {}, TouchPhase::Began, 1)}); // a single tap does nothing
    Frame({Finger(0, {5, 5}, {}, TouchPhase::Began, 2)});
    EXPECT_EQ(stepper->_animIndex, 0);

    PointerEventData click;
    click.clickCount = 2;
    logs.Take();
    tap->OnPointerClick(click);
    EXPECT_EQ(stepper->_animIndex, 1);
    EXPECT_TRUE(logs.Contains("double click"));
    EXPECT_TRUE(logs.Contains("Next anim"));

    click.clickCount = 1;
    tap->OnPointerClick(click);
    EXPECT_EQ(stepper->_animIndex, 1);

    // Re-enabling resets the toggle to forward.
    tap->SetEnabled(false);
    tap->SetEnabled(true);
    EXPECT_FALSE(tap->doubleTap);

    // The twin saw forward and back; once told, its next double tap steps back.
    EXPECT_EQ(twinStepper->_animIndex, 0);
    Frame({Finger(0, {5, 5}, {}, TouchPhase::Began, 2)});
    EXPECT_EQ(twinStepper->_animIndex, 1);
    Frame({Finger(0, {5, 5}, {}, TouchPhase::Stationary)});
    twin->ChangeToNextAnimation(); // sets the toggle only
    EXPECT_EQ(twinStepper->_animIndex, 1);
    twin->doubleTap = false;
    twin->ChangeToNextAnimation();
    Frame({Finger(0, {5, 5}, {}, TouchPhase::Began, 2)});
    EXPECT_EQ(twinStepper->_animIndex, 0);
}

// A finger that lands on the user interface never turns the model, not even once it
// slides off the control onto the stage; one that lands on the stage does.
TEST(GesturesOverUi, ATouchThatBeganOnAControlLeavesTheModelAlone) {
    UiFixture ui(800, 600);
    SceneObject* canvas = ui.MakeCanvas("Canvas");
    UiFixture::MakePanel(canvas, "Menu", {-300, 0}, {200, 600}); // the left quarter of the screen
    SceneObject* model = ui.scene.CreateObject("model");
    ui.scene.CreateObject("handle", model)->AddComponent<TouchRotateAround>();
    SceneObject* other = ui.scene.CreateObject("other");
    ui.scene.CreateObject("chooser")->AddComponent<TouchRotateAroundTransform>()->pivotTransform.Reset(other);
    auto frame = [&](std::vector<Touch> touches) {
        ui.engine.GetInput().SetTouches(std::move(touches));
        ui.engine.Frame();
    };
    auto yaw = [](SceneObject* o) { return o->GetTransform().EulerAngles().y; };
    frame({});

    frame({Finger(0, {100, 300}, {}, TouchPhase::Began)});
    frame({Finger(0, {150, 300}, {50, 0})});  // still on the menu
    frame({Finger(0, {250, 300}, {100, 0})}); // slid off it, over the stage
    frame({Finger(0, {350, 300}, {100, 0})});
    frame({Finger(0, {350, 300}, {}, TouchPhase::Ended)});
    frame({});
    EXPECT_NEAR(yaw(model), 0.0f, 1e-4f);
    EXPECT_NEAR(yaw(other), 0.0f, 1e-4f);

    frame({Finger(0, {500, 300}, {}, TouchPhase::Began)});
    frame({Finger(0, {550, 300}, {50, 0})}); // -(50 x 0.02 x 4) = -4 degrees
    EXPECT_NEAR(yaw(model), 356.0f, 1e-3f);
    EXPECT_NEAR(yaw(other), 356.0f, 1e-3f);
    frame({Finger(0, {150, 300}, {-400, 0})}); // a finger from the stage that passes over the menu
    EXPECT_NEAR(yaw(model), 356.0f, 1e-3f);
    EXPECT_NEAR(yaw(other), 356.0f, 1e-3f);
}

} // namespace

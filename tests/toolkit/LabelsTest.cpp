/*
 * Runs label panels through frames of 0.02 s and checks their local scale, where 0 is collapsed
 * and 1 is open, along with their active flags. A base fixture holds an on and an off button whose
 * active states tell the controllers whether all labels are on, and the fixtures built on it wire
 * a controller to its panels. The tests call the controller, click a button or raise the shared
 * fade hub, then step the engine until the animations have ended. The last test instead sends a
 * touch through a camera to a label in the world.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/components/Camera.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"
#include "toolkit/EventManagerUtility.h"
#include "toolkit/KaltrixMultiplayer/LabelMessageController.h"
#include "toolkit/LookAt.h"
#include "toolkit/UIAnimationController.h"
#include "toolkit/UtilityContent.h"

namespace {

struct LabelFixture : ::testing::Test {
    Engine engine{std::make_unique<FixedStepClock>(0.02)};
    Scene& scene = engine.ActiveScene();
    SceneObject* onBtn = scene.CreateObject("onBtn");
    SceneObject* offBtn = scene.CreateObject("offBtn");

    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.Frame();
    }
    // Labels on: the off button shows.
    void LabelsOn(bool on) {
        onBtn->SetActive(!on);
        offBtn->SetActive(on);
    }
};

struct UIAnimationFixture : LabelFixture {
    SceneObject* root = scene.CreateObject("labels");
    SceneObject* a = scene.CreateObject("a", root);
    SceneObject* b = scene.CreateObject("b", root);
    UIAnimationController* labels = nullptr;

    void Make(bool labelsOn, UseFadeEvent hub = UseFadeEvent::dontuse) {
        LabelsOn(labelsOn);
        // Keeps the new component from waking until this function returns. Its panel list and
        // buttons are filled in after AddComponent, so waking at once would find them empty and
        // collapse nothing.
        Scene::WakeSuspension hold(scene);
        labels = root->AddComponent<UIAnimationController>();
        labels->ui_transforms = {Ref<SceneObject>(a), Ref<SceneObject>(b)};
        labels->onBtn.Reset(onBtn);
        labels->offBtn.Reset(offBtn);
        labels->myFadeEvent = hub;
    }
    float ScaleOf(SceneObject* o) const { return o->GetTransform().LocalScale().x; }
};

TEST_F(UIAnimationFixture, AnOpeningTakesJustOverASecondAndEndsExactlyOpen) {
    Make(true);
    EXPECT_EQ(ScaleOf(a), 0.0f); // collapsed when created
    engine.Frame();              // the first frame starts the opening
    // The starting frame adds no progress, so 24 more give 24 x 0.02 = 0.48. Another 26 make 50 x
    // 0.02 = 1, and it takes one frame beyond that to write the exact end scale.
    Frames(24);
    EXPECT_NEAR(ScaleOf(a), 0.48f, 1e-4f);
    Frames(26); // one second in: p has reached 1, not passed it
    EXPECT_LT(ScaleOf(a), 1.0f + 1e-6f);
    engine.Frame();
    EXPECT_EQ(a->GetTransform().LocalScale(), Vector3::One());
    EXPECT_TRUE(a->ActiveSelf());
}

TEST_F(UIAnimationFixture, ClosingHalfWayTurnsTheRunningAnimationsAndDeactivatesAtTheEnd) {
    Make(true);
    Frames(26); // half open
    // b leaves the list, so only its running opening moves it from here on.
    labels->ui_transforms = {Ref<SceneObject>(a)};
    const float half = ScaleOf(b);
    // Only a is still listed, so only a gets a collapsing task. b shows what the call does to an
    // opening that is already running.
    labels->LerpDownScheduled();
    engine.Frame();
    EXPECT_LT(ScaleOf(b), half); // the running opening now heads for zero, from where it was
    Frames(30);
    EXPECT_EQ(ScaleOf(b), 0.0f);
    EXPECT_TRUE(b->ActiveSelf()); // an opening task does not deactivate
    Frames(30);
    EXPECT_EQ(ScaleOf(a), 0.0f);
    EXPECT_FALSE(a->ActiveSelf()); // the collapsing task did
}

TEST_F(UIAnimationFixture, OneControllersPanelsOpenAloneOnlyWhileLabelsAreOff) {
    Make(true);
    Frames(60);
    LabelsOn(true);
    labels->IndividualLerpDownScheduled(); // labels on: nothing
    labels->IndividualLerpUpScheduled();
    Frames(60);
    EXPECT_EQ(ScaleOf(a), 1.0f);

    LabelsOn(false);
    labels->LerpDownScheduled();
    Frames(60);
    EXPECT_FALSE(a->ActiveSelf());
    labels->IndividualLerpUpScheduled();
    // True before any frame has run: the call itself activates the panel, and the following frames
    // scale it up.
    EXPECT_TRUE(a->ActiveSelf());
    Frames(60);
    EXPECT_EQ(ScaleOf(a), 1.0f);
}

TEST_F(UIAnimationFixture, TheHubReachesOnlyAnActiveController) {
    Make(false, UseFadeEvent::use);
    Frames(60);
    LabelsOn(true);
    root->SetActive(false);
    EventManagerUtility::FadeInClick.Raise(); // left when disabled
    root->SetActive(true);
    Frames(2);
    LabelsOn(true);
    EventManagerUtility::FadeInClick.Raise();
    Frames(60);
    EXPECT_TRUE(a->ActiveSelf());
    EXPECT_EQ(ScaleOf(a), 1.0f);
    // The hub is global and outlives this test's engine. A handler left in it would be called by a
    // later raise on a controller that no longer exists, so disabling has to bring the count back
    // to zero.
    root->SetActive(false);
    EXPECT_EQ(EventManagerUtility::FadeInClick.Count(), 0u);
}

struct MessageFixture : LabelFixture {
    SceneObject* root = scene.CreateObject("model");
    SceneObject* box = scene.CreateObject("messageBox");
    SceneObject* sub = scene.CreateObject("subMenuPanel");
    Text* text = scene.CreateObject("labelMessageText")->AddComponent<Text>();
    KaltrixMultiplayer::LabelMessageController* labels = nullptr;
    SceneObject* label[2] = {};
    SceneObject* hotspot[2] = {};

    MessageFixture() {
        LabelsOn(false);
        // The box starts hidden and the sub menu shown, the reverse of what a label click must
        // leave, so both changes can be seen.
        box->SetActive(false);
        Scene::WakeSuspension hold(scene);
        labels = root->AddComponent<KaltrixMultiplayer::LabelMessageController>();
        for (int i = 0; i < 2; ++i) {
            label[i] = scene.CreateObject("label", root);
            label[i]->AddComponent<Button>();
            hotspot[i] = scene.CreateObject("hotspot", root);
            hotspot[i]->AddComponent<Button>();
            // Each entry ties a hotspot to the label it opens and to the text shown for that
            // label: index 0 is Lens, index 1 is Iris.
            labels->myLabels.push_back(
                {Ref<SceneObject>(hotspot[i]), Ref<SceneObject>(label[i]), i ? "Iris" : "Lens"});
        }
        labels->onBtn.Reset(onBtn);
        labels->offBtn.Reset(offBtn);
        labels->messageBox.Reset(box);
        labels->subMenuPanel.Reset(sub);
        labels->labelMessageText.Reset(text);
    }
};

TEST_F(MessageFixture, HotspotsOpenTheirOwnLabelAndLabelsShowTheirText) {
    Frames(60); // starts closed
    EXPECT_FALSE(label[0]->ActiveSelf());
    hotspot[1]->GetComponent<Button>()->onClick.Invoke();
    Frames(60);
    EXPECT_FALSE(label[0]->ActiveSelf());
    EXPECT_EQ(label[1]->GetTransform().LocalScale(), Vector3::One());

    label[1]->GetComponent<Button>()->onClick.Invoke();
    EXPECT_EQ(text->GetText(), "Iris");
    EXPECT_FALSE(sub->ActiveSelf());
    EXPECT_TRUE(box->ActiveSelf());
    EXPECT_EQ(label[1]->GetTransform().LocalScale(), Vector3::One()); // no label changed

    // All on: the open label stays as it is, the other grows.
    LabelsOn(true);
    labels->LerpUpScheduled();
    // One frame is enough to tell the two apart: an opening restarted from zero would leave label
    // 1 near zero here, as it does label 0.
    engine.Frame();
    EXPECT_EQ(label[1]->GetTransform().LocalScale(), Vector3::One());
    EXPECT_LT(label[0]->GetTransform().LocalScale().x, 0.1f);
    Frames(60);
    EXPECT_EQ(label[0]->GetTransform().LocalScale(), Vector3::One());
    hotspot[0]->GetComponent<Button>()->onClick.Invoke(); // labels all on: a hotspot opens nothing new
    EXPECT_TRUE(label[0]->ActiveSelf());
}

} // namespace

namespace {

// A label of a module's bundle names no camera: it turns to the main camera and takes touches through it.
TEST_F(LabelFixture, AWorldLabelFacesTheMainCameraAndTakesItsTouches) {
    SceneObject* camera = scene.CreateObject("Main Camera");
    camera->SetTag("MainCamera");
    camera->AddComponent<Camera>();
    camera->GetTransform().SetPosition({3, 0, -10});
    scene.CreateObject("utility")->AddComponent<UtilityContent>();
    scene.CreateObject("EventSystem")->AddComponent<EventSystem>();
    SceneObject* tag = scene.CreateObject("LensTag");
    tag->AddComponent<RectTransform>()->SetSizeDelta({200, 50});
    // Shrinks the 200 x 50 rectangle to 2 x 0.5 world units, seen by the camera from about 10.4
    // units away.
    tag->GetTransform().SetLocalScale({0.01f, 0.01f, 0.01f});
    tag->AddComponent<Canvas>()->renderMode = RenderMode::WorldSpace;
    tag->AddComponent<LookAtForward>()->damping = 100;
    SceneObject* label = scene.CreateObject("LensLabel", tag);
    label->AddComponent<RectTransform>()->SetSizeDelta({200, 50});
    label->AddComponent<Image>();
    int clicks = 0;
    label->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
    engine.Frame();
    // Its back to the camera, as a label's face reads from the camera.
    const Vector3 away = (tag->GetTransform().Position() - camera->GetTransform().Position()).Normalized();
    // The camera's sideways offset matters here. From (3, 0, -10) to the origin the direction is
    // about (-0.29, 0, 0.96), so a tag still facing along +z would score only 0.96 and fail.
    EXPECT_GT(Vector3::Dot(tag->GetTransform().Forward(), away), 0.99f);

    const Vector3 at = camera->GetComponent<Camera>()->WorldToScreenPoint(tag->GetTransform().Position());
    Touch t;
    t.position = {at.x, at.y};
    engine.GetInput().SetTouches({t});
    engine.Frame();
    // A click takes two frames: the touch goes down in the first and lifts at the same point in
    // the second.
    t.phase = TouchPhase::Ended;
    engine.GetInput().SetTouches({t});
    engine.Frame();
    EXPECT_EQ(clicks, 1);
}

} // namespace

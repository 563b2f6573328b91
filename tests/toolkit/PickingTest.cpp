/*
 * Checks what a touch or the camera's view sets off, with colliders in a Bullet world and a tagged
 * main camera looking along +z. The first test sends a touch through the event system and
 * raycaster to the clicked part; the next calls the click method itself to test its actions alone.
 * The proximity tests move the camera instead and count button presses, which stand for labels
 * being opened and closed. Set-up is complete before the first frame runs, and each later change
 * needs frames to be noticed unless a method is called directly.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/components/Animator.h"
#include "platform/engine/components/AudioSource.h"
#include "platform/engine/components/Camera.h"
#include "platform/engine/components/Material.h"
#include "platform/engine/components/MeshRenderer.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/CameraPhysicsRaycaster.h"
#include "platform/engine/physics/SphereCollider.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/Text.h"
#include "platform/physics/BulletPhysicsWorld.h"
#include "platform/timeline/PlayableDirector.h"
#include "toolkit/LabelRaycastHitUtility.h"
#include "toolkit/ObjectClickedBehaviour.h"
#include "toolkit/UIAnimationController.h"
#include "toolkit/UtilityContent.h"

namespace {

struct PickingFixture : ::testing::Test {
    Engine engine{std::make_unique<FixedStepClock>(0.02)};
    BulletPhysicsWorld world;
    Scene& scene = engine.ActiveScene();
    SceneObject* camera = scene.CreateObject("Main Camera");

    // Runs no frame, so a test can still add objects and fill in fields before the scene first
    // moves.
    PickingFixture() {
        engine.SetPhysics(&world);
        camera->SetTag("MainCamera");
        camera->AddComponent<Camera>();
        camera->GetTransform().SetPosition({0, 0, -10});
        scene.CreateObject("utility")->AddComponent<UtilityContent>();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.Frame();
    }
    // The collider keeps its default size of 1 unit. The distances in the proximity tests count on
    // that, as they are measured to a face half a unit in front of the part's centre.
    SceneObject* Part(const char* name, Vector3 at) {
        SceneObject* part = scene.CreateObject(name);
        part->GetTransform().SetPosition(at);
        part->AddComponent<BoxCollider>();
        return part;
    }
};

TEST_F(PickingFixture, ATouchRunsTheFrontMostPartsActionsAndSharedMaterialsGlowTogether) {
    // The touch reaches a part only by way of these two components; the tests without a touch
    // leave them out.
    scene.CreateObject("EventSystem")
        ->AddComponent<EventSystem>()
        ->Object()
        .AddComponent<CameraPhysicsRaycaster>();
    // One Material object held by three renderers, so a keyword switched through one part shows on
    // the others too.
    auto shared = std::make_shared<Material>();
    // Front and back both lie on the camera's axis, 10 and 13 units from it, so a ray through the
    // screen centre could meet either. The twin at x = 5 is off that ray and can't take the touch.
    SceneObject* front = Part("front", {0, 0, 0});
    SceneObject* back = Part("back", {0, 0, 3});
    SceneObject* twin = Part("twin", {5, 0, 0});
    for (SceneObject* p : {front, back, twin})
        p->AddComponent<MeshRenderer>()->sharedMaterials = {shared};
    auto* frontClick = front->AddComponent<ObjectClickedBehaviour>();
    frontClick->objInfo.renderers = {Ref<Renderer>(front->GetComponent<MeshRenderer>())};
    auto* backClick = back->AddComponent<ObjectClickedBehaviour>();
    // If the touch got through to the back part, it would hide itself, which the check of its
    // active state would show.
    backClick->objInfo.toInactiveGO = {Ref<SceneObject>(back)};
    auto* twinClick = twin->AddComponent<ObjectClickedBehaviour>();
    twinClick->objInfo.renderers = {Ref<Renderer>(twin->GetComponent<MeshRenderer>())};
    engine.Frame();

    const Vector2 centre{Screen::Width() / 2.0f, Screen::Height() / 2.0f};
    // The touch keeps its default phase for one frame, is Ended in the next and is then taken off
    // the list. Each state needs its own frame, or the press and the release would not be seen one
    // after the other.
    Touch t;
    t.position = centre;
    engine.GetInput().SetTouches({t});
    engine.Frame();
    t.phase = TouchPhase::Ended;
    engine.GetInput().SetTouches({t});
    engine.Frame();
    engine.GetInput().SetTouches({});
    engine.Frame();
    EXPECT_TRUE(shared->IsKeywordEnabled("_EMISSION")); // the front part took the touch
    EXPECT_TRUE(back->ActiveSelf());                    // the part behind it did not
    // This is the twin's first click, yet it turns the glow off: whether a click lights or darkens
    // can't be a state kept by each part.
    twinClick->ColliderClickedBehaviour();              // a part sharing the material: both stop glowing
    EXPECT_FALSE(shared->IsKeywordEnabled("_EMISSION"));
}

TEST_F(PickingFixture, TheActionListRunsInItsOrder) {
    SceneObject* part = Part("part", {0, 0, 0});
    auto* click = part->AddComponent<ObjectClickedBehaviour>();
    SceneObject* hide = scene.CreateObject("hide");
    SceneObject* show = scene.CreateObject("show");
    show->SetActive(false);
    auto* off = Part("off", {3, 0, 0})->GetComponent<BoxCollider>();
    auto* on = Part("on", {6, 0, 0})->GetComponent<BoxCollider>();
    on->SetEnabled(false);
    auto* animator = scene.CreateObject("animated")->AddComponent<Animator>();
    animator->SetEnabled(false);
    auto* replay = scene.CreateObject("replay")->AddComponent<PlayableDirector>();
    replay->SetTimeline({10, {}, {}});
    // Set away from 0, as the other director is below, so that a time of 0 after the click can
    // only come from the rewind.
    replay->time(4);
    auto* rewind = scene.CreateObject("rewind")->AddComponent<PlayableDirector>();
    rewind->SetTimeline({10, {}, {}});
    rewind->time(2);
    rewind->Play();
    Text* title = scene.CreateObject("title")->AddComponent<Text>();
    auto* voice = scene.CreateObject("voice")->AddComponent<AudioSource>();
    auto clip = std::make_shared<AudioClip>();
    clip->name = "lens";
    // A reference, so the lines below fill the component's own list; a copy would leave the click
    // with nothing to do.
    ObjectInfo& o = click->objInfo;
    o.toInactiveGO = {Ref<SceneObject>(hide)};
    o.toActiveGO = {Ref<SceneObject>(show)};
    o.disableColliders = {Ref<Collider>(off)};
    o.enableColliders = {Ref<Collider>(on)};
    o.animators = {Ref<Animator>(animator)};
    o.playableDirector = {Ref<PlayableDirector>(replay)};
    o.stopableDirector = {Ref<PlayableDirector>(rewind)};
    o.title.Reset(title);
    o.titleContent = "Lens of the eye";
    o.audioSource.Reset(voice);
    click->SetAudioClip(clip);
    engine.Frame();

    // Called directly, with no event system in the scene. No frame runs between this and the
    // checks, so the restarted director still stands at exactly 0.
    click->ColliderClickedBehaviour();
    EXPECT_FALSE(hide->ActiveSelf());
    EXPECT_TRUE(show->ActiveSelf());
    EXPECT_FALSE(off->Enabled());
    EXPECT_TRUE(on->Enabled());
    EXPECT_TRUE(animator->Enabled());
    EXPECT_TRUE(replay->IsPlaying());
    EXPECT_EQ(replay->time(), 0);
    EXPECT_FALSE(rewind->IsPlaying());
    EXPECT_EQ(rewind->time(), 0);
    EXPECT_EQ(title->GetText(), "LENS OF THE EYE");
    EXPECT_EQ(voice->clip, clip);
    EXPECT_TRUE(voice->isPlaying()); // waiting out its delay
    EXPECT_EQ(voice->time(), 0.0f);
}

// The camera looks along +z at the marker collider; the test moves the camera.
struct ProximityFixture : PickingFixture {
    CapturingLogSink logs;
    SceneObject* marker = Part("CollisionDetectionLayer", {0, 0, 0});
    // At y = 5 it is off the camera's line of sight and never hit itself; it is here to have its
    // collider switched off while labels show.
    SceneObject* hotspot = Part("hotspot", {0, 5, 0});
    SceneObject* showBtn = scene.CreateObject("onBtn");
    SceneObject* hideBtn = scene.CreateObject("offBtn");
    LabelRaycastHitUtility* proximity = nullptr;
    // Counted by the buttons' listeners, so a press repeated in every frame shows up as a number
    // above 1.
    int shows = 0;
    int hides = 0;

    ProximityFixture() {
        Log::SetConsoleEnabled(false);
        showBtn->AddComponent<Button>()->onClick.AddListener([this] { ++shows; });
        hideBtn->AddComponent<Button>()->onClick.AddListener([this] { ++hides; });
        SceneObject* model = scene.CreateObject("model");
        auto* labels = model->AddComponent<UIAnimationController>();
        labels->onBtn.Reset(showBtn);
        labels->offBtn.Reset(hideBtn);
        proximity = model->AddComponent<LabelRaycastHitUtility>();
        proximity->_uIAnimationController.Reset(labels);
        proximity->hotspots = {Ref<SceneObject>(hotspot)};
        // Measured from the camera to the marker's face at z = -0.5: a camera at -5 is 4.5 away,
        // at -2.5 exactly 2, and at -2 only 1.5, the first of these that is close.
        proximity->_hitDetectionDistance = 2;
    }
    // The marker's front face is at z = -0.5.
    void CameraAt(float z) {
        camera->GetTransform().SetPosition({0, 0, z});
        Frames(3);
    }
};

TEST_F(ProximityFixture, LabelsOpenAndCloseOncePerCrossingOfTheThreshold) {
    CameraAt(-5); // far at the first hit: the off button, though nothing was open
    EXPECT_EQ(hides, 1);
    EXPECT_EQ(shows, 0);
    EXPECT_TRUE(logs.Contains("Hide labels at distance 4.5"));
    CameraAt(-2.5f); // exactly at the distance counts as far
    EXPECT_EQ(hides, 1);
    EXPECT_EQ(shows, 0);
    CameraAt(-2);
    CameraAt(-1.5f);
    EXPECT_EQ(shows, 1); // many close steps, one press
    EXPECT_FALSE(hotspot->GetComponent<BoxCollider>()->Enabled());
    // One way out and back, at 8.5 and then 1.5 units, adds one press to each count.
    CameraAt(-9);
    CameraAt(-2);
    EXPECT_EQ(hides, 2);
    EXPECT_EQ(shows, 2);
    EXPECT_TRUE(proximity->_showLabel);

    // Looking into empty space changes nothing.
    camera->GetTransform().SetEulerAngles({0, 180, 0});
    Frames(3);
    // The last hit was a close one and still holds. Had a ray without a hit counted as far, the
    // labels would have been hidden here.
    EXPECT_TRUE(proximity->_showLabel);
    EXPECT_FALSE(proximity->_hideLabel);
}

TEST_F(ProximityFixture, WhileFarAPartInViewOpensItsOwnLabelsOnce) {
    SceneObject* lens = scene.CreateObject("lens");
    lens->GetTransform().SetPosition({10, 0, 0});
    auto* own = lens->AddComponent<UIAnimationController>();
    SceneObject* panel = scene.CreateObject("lensLabel", lens);
    own->ui_transforms = {Ref<SceneObject>(panel)};
    own->onBtn.Reset(showBtn);
    own->offBtn.Reset(hideBtn);
    hideBtn->SetActive(false); // labels are off
    // The collider sits on a child while the controller is on its parent, so the object that is
    // hit has no controller of its own.
    SceneObject* lensPart = scene.CreateObject("lensMesh", lens);
    lensPart->AddComponent<SphereCollider>();
    // The marker has to be seen from afar first: the part's own labels are tested in the state
    // where _hideLabel is set.
    CameraAt(-5);
    EXPECT_TRUE(proximity->_hideLabel);
    camera->GetTransform().SetPosition({10, 0, -5});
    // 60 frames are 1.2 s, time for the panel to be done growing, as its scale is compared with
    // exactly 1.
    Frames(60);
    EXPECT_TRUE(proximity->_showIndividualLabel);
    EXPECT_TRUE(panel->ActiveSelf());
    EXPECT_EQ(panel->GetTransform().LocalScale(), Vector3::One());
    camera->GetTransform().SetPosition({0, 0, -5}); // back to something without a controller: re-armed
    Frames(2);
    EXPECT_FALSE(proximity->_showIndividualLabel);
}

} // namespace

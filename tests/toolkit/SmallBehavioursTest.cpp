/*
 * Checks small scene behaviours one by one: line points, sprite frames, particle windows, pop-in
 * scaling, facing, orbiting, reparenting, ambient light and timed clones. One engine frame is 0.1
 * s, so ten frames make a second, and a limit that falls between two frames is seen up to 0.1 s
 * late. Fields that matter on waking or enabling are set while the scene holds back waking or the
 * object is inactive. Where neither is done, the test calls Awake or switches the component off
 * and on after setting them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/components/AudioSource.h"
#include "platform/engine/components/Camera.h"
#include "platform/engine/components/LineRenderer.h"
#include "platform/engine/components/ParticleSystem.h"
#include "platform/engine/components/RenderSettings.h"
#include "platform/engine/registry/SubtreeCloner.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Sprite.h"
#include "toolkit/LineRendererPath.h"
#include "toolkit/LookAt.h"
#include "toolkit/MotionHelpers.h"
#include "toolkit/ObjectScaleUtility.h"
#include "toolkit/ParticleEffectUtility.h"
#include "toolkit/SceneHelpers.h"
#include "toolkit/SpriteAnimationClip.h"
#include "toolkit/UtilityContent.h"

namespace {

struct SmallFixture : ::testing::Test {
    Engine engine{std::make_unique<FixedStepClock>(0.1)};
    Scene& scene = engine.ActiveScene();
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.Frame();
    }
};

TEST_F(SmallFixture, EllipsePointsStartAtTwentyDegrees) {
    SceneObject* o = scene.CreateObject("orbit");
    auto* line = o->AddComponent<LineRenderer>();
    {
        Scene::WakeSuspension hold(scene); // the fields are set before it wakes
        auto* path = o->AddComponent<LineRendererPath>();
        path->segments = 4;
        path->xradius = 1;
        path->yradius = 2;
    }
    // No frame has run, so the points were laid out on waking. Four segments need five points, the
    // last one closing the curve; the test stops here on a wrong count, as the loop indexes up to
    // 4.
    ASSERT_EQ(line->positionCount(), 5);
    for (int i = 0; i < 5; ++i) {
        // Steps of 360 / 4 = 90 degrees from 20. Point 0 is (sin 20, 2 cos 20) = (0.342, 1.879),
        // point 1 at 110 degrees is (0.940, -0.684), and point 4 at 380 degrees is point 0 again.
        const float a = (20.0f + 90.0f * static_cast<float>(i)) * Mathf::Deg2Rad;
        EXPECT_NEAR(line->positions[static_cast<size_t>(i)].x, std::sin(a), 1e-5f) << i;
        EXPECT_NEAR(line->positions[static_cast<size_t>(i)].y, 2 * std::cos(a), 1e-5f) << i;
    }
    EXPECT_FALSE(line->useWorldSpace);
}

TEST_F(SmallFixture, SpriteFramesRunOneTwoZero) {
    SceneObject* o = scene.CreateObject("flip");
    o->AddComponent<Image>();
    auto* clip = o->AddComponent<SpriteAnimationClip>();
    for (const char* name : {"a", "b", "c"}) {
        auto sprite = std::make_shared<Sprite>();
        sprite->name = name;
        clip->sprites.push_back(sprite);
    }
    // The timer passes 0.25 at 0.3 and goes back to 0 rather than to the 0.05 left over, so the
    // rhythm stays at three frames and 18 of them give six switches.
    clip->frameSeconds = 0.25f; // a new frame every third 0.1 s frame
    // Called by hand because the sprites were not yet in the list when the component was added.
    clip->Awake();
    std::vector<int> shown;
    for (int i = 0; i < 18; ++i) {
        const int before = clip->frame;
        engine.Frame();
        // A timer at exactly 0 after a frame marks a switch of sprite.
        if (clip->timer == 0 && (clip->frame != before || shown.size() < 6))
            shown.push_back(clip->frame);
    }
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 0, 1, 2, 0}));
    EXPECT_EQ(o->GetComponent<Image>()->sprite->name, "a");
}

TEST_F(SmallFixture, ParticleWindowsAfterEachEnable) {
    // The modes are named after what happens when invokeTime is over: EmissionOff emits for the
    // first 5 s and then stops, EmissionOn is silent for 5 s and then starts.
    struct Case {
        EmissionOnOff mode;
        bool at1s, at6s;
    };
    for (const Case& c :
         {Case{EmissionOnOff::EmissionOff, true, false}, Case{EmissionOnOff::EmissionOn, false, true}}) {
        SceneObject* o = scene.CreateObject("burst");
        auto* particles = scene.CreateObject("sparks", o)->AddComponent<ParticleSystem>();
        // Off to begin with, so emission found on after 1 s was switched on by the effect.
        particles->emission.enabled = false;
        // Inactive while the mode and time are filled in, so the window opens at SetActive(true)
        // with the right values.
        o->SetActive(false);
        auto* effect = o->AddComponent<ParticleEffectUtility>();
        effect->particleEmission = c.mode;
        effect->invokeTime = 5;
        o->SetActive(true);
        Frames(10);
        EXPECT_EQ(particles->emission.enabled, c.at1s);
        Frames(50);
        EXPECT_EQ(particles->emission.enabled, c.at6s);
        // Enabled again: a new window, the old delayed call gone.
        o->SetActive(false);
        // Puts emission back to its starting state, so what is seen a second later comes from the
        // new enable and not from the first window.
        particles->emission.enabled = false;
        o->SetActive(true);
        Frames(10);
        EXPECT_EQ(particles->emission.enabled, c.at1s);
        Destroy(o);
        engine.Frame();
    }
}

TEST_F(SmallFixture, PopInWaitsThenGrowsAndRestartsOnEnable) {
    SceneObject* o = scene.CreateObject("pop");
    auto* sound = o->AddComponent<AudioSource>();
    sound->clip = std::make_shared<AudioClip>();
    // Otherwise the source could start by itself on activation and be playing before the delay is
    // over.
    sound->playOnAwake = false;
    o->SetActive(false);
    auto* pop = o->AddComponent<ObjectScaleUtility>();
    pop->_animationDelayed = 1.5f;
    o->SetActive(true);
    Frames(14); // 1.4 s
    EXPECT_EQ(o->GetTransform().LocalScale(), Vector3::Zero());
    EXPECT_FALSE(sound->isPlaying());
    Frames(2);
    EXPECT_TRUE(sound->isPlaying()); // at 1.5 s
    Frames(4);
    // At 2.0 s, half a second into the 1 s growth. The bounds are wide because they don't depend
    // on the curve's exact shape.
    const float half = o->GetTransform().LocalScale().x;
    EXPECT_GT(half, 0.2f);
    EXPECT_LT(half, 0.8f);
    Frames(20);
    EXPECT_NEAR(o->GetTransform().LocalScale().x, 1.0f, 1e-5f);
    // Silenced, so a sound heard after the second enable could only be a new start.
    sound->Stop();
    o->SetActive(false);
    o->SetActive(true);
    // Read before any frame runs: enabling alone puts the scale back to zero.
    EXPECT_EQ(o->GetTransform().LocalScale(), Vector3::Zero()); // from the start again
    Frames(20);
    EXPECT_FALSE(sound->isPlaying()); // the sound is the first frame's only
}

TEST_F(SmallFixture, FacingOrbitingReparentingAndLight) {
    SceneObject* camera = scene.CreateObject("Main Camera");
    camera->SetTag("MainCamera");
    camera->AddComponent<Camera>();
    camera->GetTransform().SetPosition({0, 5, -10});
    scene.CreateObject("utility")->AddComponent<UtilityContent>();
    SceneObject* label = scene.CreateObject("label");
    label->AddComponent<LookAtForward>()->damping = 100; // arrives in one frame
    SceneObject* moon = scene.CreateObject("moon");
    moon->GetTransform().SetPosition({2, 0, 0});
    auto* orbit = moon->AddComponent<RotationAround>();
    orbit->target.Reset(scene.CreateObject("planet"));
    orbit->rotationspeed = 90;
    SceneObject* part = scene.CreateObject("part");
    part->GetTransform().SetPosition({1, 2, 3});
    SceneObject* holder = scene.CreateObject("holder");
    holder->GetTransform().SetPosition({5, 5, 5});
    auto* move = scene.CreateObject("mover")->AddComponent<ChangeParent>();
    move->objects = {Ref<SceneObject>(part)};
    move->parent.Reset(holder);
    auto* light = scene.CreateObject("light")->AddComponent<Mondavel::EnvironmentLightManager>();
    light->environmentLight = Color(0.2f, 0.3f, 0.4f, 1);
    // The colour was set after the component was added, so it is switched off and on to be enabled
    // with that colour.
    light->SetEnabled(false);
    light->SetEnabled(true);
    engine.Frame();

    // Its back to the camera, level: forward points away from the camera, in the ground plane.
    const Vector3 forward = label->GetTransform().Forward();
    // The camera is 5 above and 10 behind the label. A forward pointing straight away from it
    // would have y = -0.45 and z = 0.89, so these values show that the height difference is left
    // out.
    EXPECT_NEAR(forward.y, 0.0f, 1e-4f);
    EXPECT_NEAR(forward.z, 1.0f, 1e-4f);
    EXPECT_EQ(part->GetTransform().Parent(), &holder->GetTransform());
    // The part keeps its place in the world, which makes its local position (-4, -3, -2) under the
    // holder at (5, 5, 5).
    EXPECT_NEAR(Vector3::Distance(part->GetTransform().Position(), {1, 2, 3}), 0.0f, 1e-5f);
    EXPECT_EQ(RenderSettings::AmbientLight(), light->environmentLight);
    Frames(9); // 1 s at 90 degrees a second: a quarter turn
    EXPECT_NEAR(Vector3::Distance(moon->GetTransform().Position(), {0, 0, -2}), 0.0f, 1e-3f);
}

} // namespace

namespace {

TEST_F(SmallFixture, ClonesComeFirstAfterThreeToFiveSecondsThenEveryTenOrElevenAndGo) {
    // The spawner makes copies of a whole object, so the cloner has to be in place before the
    // first one is due.
    InstallSubtreeCloner(engine);
    SceneObject* holder = scene.CreateObject("sky");
    SceneObject* cloud = scene.CreateObject("cloud");
    cloud->SetActive(false);
    SceneObject* spawner = scene.CreateObject("spawner", holder);
    spawner->GetTransform().SetPosition({3, 4, 5});
    auto* clouds = spawner->AddComponent<ObjectInstantiate>();
    clouds->cloud.Reset(cloud);
    std::vector<double> made;
    SceneObject* last = nullptr;
    for (int i = 0; i < 300; ++i) { // 30 s
        engine.Frame();
        // A clone is counted when the reference points to another object than before, so each one
        // is noted once, in the frame it appears.
        if (clouds->clud && clouds->clud.Get() != last) {
            last = clouds->clud.Get();
            made.push_back(Time::Now());
            EXPECT_EQ(last->Parent(), holder);
            EXPECT_EQ(last->GetTransform().Position(), (Vector3{3, 4, 5}));
        }
    }
    ASSERT_GE(made.size(), 2u);
    EXPECT_GE(made[0], 3.0 - 1e-6);
    // A delay of up to 5 s can end between two frames, hence one more frame of 0.1 s. The
    // tolerance on the 10 or 11 s below has the same reason.
    EXPECT_LE(made[0], 5.1 + 1e-6);
    const double every = made[1] - made[0];
    EXPECT_TRUE(std::abs(every - 10) < 0.11 || std::abs(every - 11) < 0.11) << every;
    // Each clone goes 10 s after it came: at most two are there at once.
    int alive = 0;
    // Clones are siblings of the spawner, so it is left out by name; the template cloud is not
    // under this holder.
    for (const auto& child : holder->Children())
        alive += child->Name() != "spawner" && child->IsAlive();
    EXPECT_LE(alive, 2);
}

} // namespace

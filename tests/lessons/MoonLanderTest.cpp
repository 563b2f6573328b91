/*
 * Runs a moon landing and an Earth-to-Moon path switch through simulated frames and checks the
 * state each leaves behind. Both fixtures build their scene in the constructor; the tests then
 * advance time and poll conditions with SecondsUntil. In the landing, the lander sinks toward a
 * surface whose collision callback notes the touch-down time, and later events are measured from
 * that moment. In the transfer, moving the craft in and out of a trigger box decides whether the
 * path switch has any effect. Objects that the controllers should reveal or enable start hidden or
 * disabled, so a later active state shows that the controller acted.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lessons/ChandrayaanLanderController.h"
#include "lessons/ChandrayaanPathChangeManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/components/Animation.h"
#include "platform/engine/components/ParticleSystem.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/Collision.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/physics/SphereCollider.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Joystick.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/timeline/PlayableDirector.h"
#include "tests/lessons/SpaceLessonFixture.h"
#include "toolkit/ParticleEffectUtility.h"

namespace {

// Notes the time of the first collision it takes.
class TouchClock : public Behaviour {
  public:
    // Negative until a collision is noted, so tests can wait for a value above 0 to know that
    // touch-down has happened.
    double touchedAt = -1;
    void OnCollisionEnter(const Collision&) override {
        // Later contacts, such as a bounce, must not move the time, because the one and three
        // second delays are measured from the first touch.
        if (touchedAt < 0)
            touchedAt = Time::Now();
    }
};

SceneObject* Hidden(Scene& scene, const std::string& name, SceneObject* parent = nullptr) {
    SceneObject* o = scene.CreateObject(name, parent);
    o->SetActive(false);
    return o;
}

// The landing scene: the Moon's surface with a soft-landing zone 1.6 units wide around the origin,
// the lander `height` above it, its effects and panels, and the joystick on an 800 x 600 screen
// (its base 200 pixels wide around (100, 100)).
struct LanderScene : SpaceLessonScene {
    // Members initialise in declaration order and the base class supplies `scene`, so `lander` has
    // to stay above `flame`, which is created as its child.
    SceneObject* surface = scene.CreateObject("MoonSurface");
    TouchClock* touches = surface->AddComponent<TouchClock>();
    SceneObject* lander = scene.CreateObject("Lander");
    ChandrayaanLanderController* controller = nullptr;
    Rigidbody* body = nullptr;
    SceneObject* thrusterControl = Hidden(scene, "ThrusterButton");
    SceneObject* flame = Hidden(scene, "Flame", lander);
    SceneObject* marker = Hidden(scene, "LandingMarker");
    SceneObject* landingParticles = Hidden(scene, "LandingDust");
    SceneObject* gameOver = Hidden(scene, "GameOver");
    SceneObject* success = Hidden(scene, "LandingSuccess");
    Animation* rover = nullptr;
    ParticleEffectUtility* dust = nullptr;
    Joystick* stick = nullptr;
    CapturingLogSink logs;

    explicit LanderScene(float height) {
        engine.ScreenState().width = 800;
        engine.ScreenState().height = 600;
        scene.CreateObject("EventSystem")->AddComponent<EventSystem>();
        SceneObject* canvas = scene.CreateObject("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
        SceneObject* base = scene.CreateObject("Joystick", canvas);
        auto* rect = base->AddComponent<RectTransform>();
        // With both anchors in the same corner, the anchored position and size are plain pixels
        // from that corner, which lets tests work out deflection from screen coordinates.
        rect->SetAnchorMin({0, 0});
        rect->SetAnchorMax({0, 0});
        rect->SetSizeDelta({200, 200});
        rect->SetAnchoredPosition({100, 100});
        base->AddComponent<Image>();
        stick = base->AddComponent<Joystick>();

        // The box is 1 high and centred at -0.5, so the ground's top lies at y = 0.
        surface->GetTransform().SetPosition({0, -0.5f, 0});
        surface->AddComponent<BoxCollider>()->size = {40, 1, 40};
        SceneObject* zone = scene.CreateObject("SoftLandingArea");
        // Spans y from 0 to 0.2. The lander's box reaches 0.15 below its centre, so it enters the
        // zone at a height of 0.35 and meets the ground at 0.15: the zone comes first.
        zone->GetTransform().SetPosition({0, 0.1f, 0});
        auto* zoneBox = zone->AddComponent<BoxCollider>();
        zoneBox->size = {1.6f, 0.2f, 1.6f};
        // A trigger lets the lander sink through to the ground; a solid box would stop it on top
        // of the zone.
        zoneBox->isTrigger = true;

        SceneObject* roverObject = scene.CreateObject("Rover");
        rover = roverObject->AddComponent<Animation>();
        rover->SetEnabled(false);
        SceneObject* dustObject = scene.CreateObject("NoseDust");
        scene.CreateObject("Sparks", dustObject)->AddComponent<ParticleSystem>();
        dust = dustObject->AddComponent<ParticleEffectUtility>();
        dust->SetEnabled(false);

        // Held until the constructor ends, so that the controller's references below are all
        // assigned before it wakes. Adding the controller before this line, or ending the scope
        // early, would break that order.
        Scene::WakeSuspension hold(scene);
        lander->GetTransform().SetPosition({0, height, 0});
        body = lander->AddComponent<Rigidbody>();
        body->mass = 100;
        // With gravity off, the descent comes from the controller's own push, not from the physics
        // world.
        body->useGravity = false;
        lander->AddComponent<BoxCollider>()->size = {0.3f, 0.3f, 0.3f};
        controller = lander->AddComponent<ChandrayaanLanderController>();
        controller->thrusterParticles = {flame};
        controller->thrusterActivatorUI.Reset(thrusterControl);
        controller->pragyaanRoverAnimation.Reset(rover);
        controller->joystick.Reset(stick);
        controller->_landingPosition.Reset(marker);
        controller->_noseParticleEffectUtility.Reset(dust);
        controller->_landingParticles.Reset(landingParticles);
        controller->gameOverUI.Reset(gameOver);
        controller->landingSuccessUI.Reset(success);
    }

    // Holds the stick pressed at `screen` (pixels) until Release.
    void Hold(Vector2 screen) {
        // Position goes in before the button, so the press begins at the requested point. The
        // stick reacts only once a frame has run.
        engine.GetInput().SetMousePosition(screen);
        engine.GetInput().SetMouseButton(0, true);
    }
    void Release() { engine.GetInput().SetMouseButton(0, false); }
};

// From 3 up, the lander has 2.65 to sink before its box meets the zone at 0.35, short enough to
// finish before the thruster's five second mark.
TEST(MoonLander, TouchingTheZoneLandsSoftlyWithoutTheThruster) {
    LanderScene f(3);
    f.engine.Frame();
    const double inZone = f.SecondsUntil([&] { return f.controller->softLandingStatus; }, 10);
    ASSERT_GT(inZone, 0);
    EXPECT_TRUE(f.logs.Contains("Successfully soft landed!"));
    // The tolerance of 0.021 leaves room for one 0.02 s step. This wait has to come before the
    // grounded one, since the zone is entered before the ground is touched.
    EXPECT_LT(inZone, 5); // before the thruster would have been offered
    // The success panel a second after the zone, whatever the touch-down does.
    EXPECT_NEAR(f.SecondsUntil([&] { return f.success->ActiveSelf(); }, 3), 1, 0.021);
    EXPECT_TRUE(f.rover->Enabled());
    ASSERT_GT(f.touches->touchedAt, 0);

    ASSERT_GT(f.SecondsUntil([&] { return f.controller->landerGroundedStatus; }, 2), 0);
    EXPECT_NEAR(Time::Now() - f.touches->touchedAt, 1, 0.021);
    EXPECT_TRUE(f.dust->Enabled());
    EXPECT_TRUE(f.landingParticles->ActiveSelf());
    EXPECT_FALSE(f.stick->Object().ActiveSelf());
    EXPECT_FALSE(f.thrusterControl->ActiveSelf());
    EXPECT_FALSE(f.body->useGravity);
    f.Seconds(2.5);
    EXPECT_TRUE(f.body->useGravity);
    EXPECT_EQ(Physics::Gravity(), (Vector3{0, -0.5f, 0}));
    // By now more than eight seconds have passed since touch-down, well beyond the three after
    // which a crash shows its panel.
    f.Seconds(5);
    EXPECT_FALSE(f.gameOver->ActiveSelf());
    // The lesson's end gives the next scene its gravity back.
    Destroy(f.lander);
    // The frame lets the destruction take effect before gravity is read.
    f.engine.Frame();
    EXPECT_EQ(Physics::Gravity(), (Vector3{0, -9.81f, 0}));
}

TEST(MoonLander, SteeredOutOfTheZoneItCrashesThreeSecondsAfterTouchingDown) {
    LanderScene f(3);
    // The stick's base is centred at 100 with a radius of 100, so x = 195 gives (195 - 100) / 100
    // = 0.95, and y = 100 gives 0.
    f.Hold({195, 100}); // nearly full right
    f.engine.Frame();
    EXPECT_FLOAT_EQ(f.stick->Horizontal(), 0.95f);
    EXPECT_FLOAT_EQ(f.stick->Vertical(), 0);
    const float x0 = f.lander->GetTransform().Position().x;
    // Fifty physics steps in the second, at 0.01 each, make the 0.5; the tolerance covers the
    // sideways drift.
    f.Seconds(1);
    // 0.01 a physics step at full deflection, besides the drift of the drawn direction.
    EXPECT_NEAR(f.lander->GetTransform().Position().x - x0, 0.95f * 0.5f, 0.15f);
    ASSERT_GT(f.SecondsUntil([&] { return f.touches->touchedAt > 0; }, 10), 0);
    f.Release();
    // At x = 1.0 the lander's near side is at 1.0 - 0.15 = 0.85, already clear of the zone's edge.
    EXPECT_GT(f.lander->GetTransform().Position().x, 1.0f); // the zone reaches to 0.8
    ASSERT_GT(f.SecondsUntil([&] { return f.gameOver->ActiveSelf(); }, 5), 0);
    EXPECT_NEAR(Time::Now() - f.touches->touchedAt, 3, 0.021);
    EXPECT_FALSE(f.controller->softLandingStatus);
    EXPECT_FALSE(f.success->ActiveSelf());
    EXPECT_FALSE(f.rover->Enabled());
}

TEST(MoonLander, TheThrusterIsOfferedAtFiveSecondsAndBrakesTheDescent) {
    // Starting at 12 keeps the lander in the air past the five second mark, with height left for
    // the braking to be measured.
    LanderScene f(12);
    f.stick->Object().SetActive(false); // shown again when the thruster control goes away
    f.engine.Frame();
    // Drawn at random, so only its ranges can be checked.
    const Vector3 d = f.controller->_forceDirection;
    EXPECT_TRUE(d.x >= -0.06f && d.x <= 0.06f) << d.x;
    EXPECT_TRUE(d.y >= -0.55f && d.y <= -0.45f) << d.y;
    EXPECT_TRUE(d.z >= -0.1f && d.z <= 0.01f) << d.z;
    EXPECT_NEAR(f.SecondsUntil([&] { return f.thrusterControl->ActiveSelf(); }, 6), 5, 0.021);

    // Negated so that a faster fall is a larger number.
    const float speed = -f.body->velocity.y;
    f.controller->ActivateThruster();
    EXPECT_TRUE(f.flame->ActiveSelf());
    EXPECT_TRUE(f.marker->ActiveSelf());
    f.engine.Frame();
    // One frame uses up the activation: the flag is already down while the changed drag and thrust
    // stay.
    EXPECT_FALSE(f.controller->thrusterActiveStatus);
    EXPECT_FLOAT_EQ(f.body->drag, 0.1f);
    EXPECT_FLOAT_EQ(f.body->angularDrag, 0.05f);
    EXPECT_FLOAT_EQ(f.controller->thrust, 1);
    EXPECT_EQ(f.controller->_rotationAngle, (Vector3{-1, 0, 0}));
    // Half the push and a tenth of the speed lost a second: the descent gains far less than before.
    f.Seconds(1);
    // At a push near 0.5, five seconds give a speed of about 2.5. Halved, the push adds 0.25 a
    // second while drag takes about 0.25, so the gain is close to 0, against 0.5 unbraked.
    EXPECT_LT(-f.body->velocity.y - speed, 0.2f);
    EXPECT_TRUE(f.thrusterControl->ActiveSelf());
    // With the single frame and the full second before it, this passes the two second mark by a
    // small margin.
    f.Seconds(1.02); // 2 s after firing
    EXPECT_FALSE(f.thrusterControl->ActiveSelf());
    EXPECT_TRUE(f.stick->Object().ActiveSelf());
    ASSERT_GT(f.SecondsUntil([&] { return f.controller->landerGroundedStatus; }, 20), 0);
    EXPECT_FALSE(f.marker->ActiveSelf());
}

// The transfer orbit's zone, the craft that passes it, and two timelines of each kind.
struct TransferScene : SpaceLessonScene {
    SceneObject* zone = scene.CreateObject("PathChangeZone");
    ChandrayaanPathChangeManager* path = nullptr;
    SceneObject* craft = scene.CreateObject("Chandrayaan");
    SceneObject* earthOrbitGuide = scene.CreateObject("EarthOrbitGuide");
    std::vector<PlayableDirector*> earth, moon;
    CapturingLogSink logs;

    TransferScene() {
        auto* box = zone->AddComponent<BoxCollider>();
        box->isTrigger = true;
        // The tag is what the enter and exit log messages are expected to name.
        craft->SetTag("Player");
        craft->GetTransform().SetPosition({5, 0, 0});
        craft->AddComponent<SphereCollider>()->radius = 0.2f;
        path = zone->AddComponent<ChandrayaanPathChangeManager>();
        // Two directors of each kind show that the switch goes through the whole list, not just
        // its first entry.
        for (int i = 0; i < 2; ++i) {
            for (auto* list : {&earth, &moon}) {
                auto* director = scene.CreateObject("Timeline")->AddComponent<PlayableDirector>();
                TimelineAsset timeline;
                // Longer than the simulated time in the test, so an Earth timeline that stops was
                // stopped by the switch and did not run out.
                timeline.duration = 10;
                director->SetTimeline(timeline);
                list->push_back(director);
            }
            path->stopTimeline.emplace_back(earth.back());
            path->startTimeline.emplace_back(moon.back());
        }
        path->_gObject.Reset(earthOrbitGuide);
        for (PlayableDirector* d : earth)
            d->Play();
        for (PlayableDirector* d : moon) {
            // A non-zero start makes the rewind visible: 4 must survive a refused switch and
            // become 0 after an accepted one.
            d->time(4); // left part-way by an earlier switch
            d->Evaluate();
        }
    }
};

TEST(MoonTransfer, TheSwitchWorksOnlyInsideTheZoneAndRestartsTheMoonPath) {
    TransferScene f;
    f.Seconds(1);
    f.path->ChangePathToMoon(); // outside: nothing
    for (PlayableDirector* d : f.earth)
        EXPECT_TRUE(d->IsPlaying());
    for (PlayableDirector* d : f.moon) {
        EXPECT_FALSE(d->IsPlaying());
        EXPECT_DOUBLE_EQ(d->time(), 4);
    }
    EXPECT_TRUE(f.earthOrbitGuide->ActiveSelf());

    f.craft->GetTransform().SetPosition({0.5f, 0, 0});
    // The overlap is noticed during a frame, so moving the craft alone would not yet allow the
    // switch.
    f.engine.Frame();
    EXPECT_TRUE(f.path->_changePathFromEarthToMoon);
    EXPECT_TRUE(f.logs.Contains("Trigger enter Player"));
    f.path->ChangePathToMoon();
    // These had played for over a second, so a time of 0 shows they were rewound, not merely
    // paused.
    for (PlayableDirector* d : f.earth) {
        EXPECT_FALSE(d->IsPlaying());
        EXPECT_DOUBLE_EQ(d->time(), 0);
    }
    for (PlayableDirector* d : f.moon) {
        EXPECT_TRUE(d->IsPlaying());
        EXPECT_DOUBLE_EQ(d->time(), 0);
    }
    EXPECT_FALSE(f.earthOrbitGuide->ActiveSelf());

    // Leaving the zone withdraws the permission, even after a switch has been made.
    f.craft->GetTransform().SetPosition({5, 0, 0});
    f.engine.Frame();
    EXPECT_FALSE(f.path->_changePathFromEarthToMoon);
    EXPECT_TRUE(f.logs.Contains("Trigger exit Player"));
}

} // namespace

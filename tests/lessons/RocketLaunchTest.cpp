/*
 * Simulates a rocket launch and an orbit on a fixed 0.02 s clock and checks when things happen as
 * well as what happens. RocketScene wires a countdown, a rocket and one separating stage. The
 * tests then run frames and read the public flags, the label, the transforms and the recorded
 * clips. For a countdown from n, ignition is expected at n seconds, separation at n + 1 and
 * lift-off at n + 3. The time origin is taken after one initial frame, and most tolerances are one
 * frame plus a little rounding room.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "lessons/CountDownManager.h"
#include "lessons/DetachRocketParts.h"
#include "lessons/OrbitalRotation.h"
#include "lessons/RocketLaunchManager.h"
#include "platform/engine/components/Material.h"
#include "platform/engine/components/MeshRenderer.h"
#include "platform/engine/components/ParticleSystem.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/ui/Text.h"
#include "tests/lessons/SpaceLessonFixture.h"
#include "toolkit/MeshFadeByChangeMaterial.h"
#include "toolkit/PinchZoomRotate.h"

namespace {

// A launch pad scene: the countdown, a rocket with its ignition and booster-tip effects, and
// one stage on the rocket that separates.
struct RocketScene : SpaceLessonScene {
    // Initialisers run in declaration order once the base's scene exists. The label needs its
    // countdown object, and the ignition and the stage need the rocket as parent, so these lines
    // must keep their order.
    SceneObject* countdown = scene.CreateObject("Countdown");
    Text* text = countdown->AddComponent<Text>();
    SceneObject* rocket = scene.CreateObject("Rocket");
    SceneObject* ignition = scene.CreateObject("Ignition", rocket);
    std::vector<SceneObject*> noses;
    SceneObject* stage = scene.CreateObject("Booster", rocket);
    RocketLaunchManager* launch = nullptr;
    DetachRocketParts* detach = nullptr;

    // The rocket body is left out for `withBody` false.
    void Build(int countFrom, bool withBody = true) {
        // A local, so the hold lasts until Build returns and spans all the wiring below, where
        // components are added first and get their fields afterwards.
        Scene::WakeSuspension hold(scene);
        text->SetText(std::to_string(countFrom));
        auto* manager = countdown->AddComponent<CountDownManager>();
        manager->_countDownText.Reset(text);
        manager->_countdownMaxLimit = countFrom;
        ignition->SetActive(false);
        launch = rocket->AddComponent<RocketLaunchManager>();
        launch->eginitionStartParticle.Reset(ignition);
        // Goes through pointers to the three Ref fields, so each gets a nose object of its own.
        // They start inactive, as the ignition does, which lets a test see them being switched on.
        for (Ref<SceneObject>* field :
             {&launch->_rocketSupporterNoseParticle1, &launch->_rocketSupporterNoseParticle2,
              &launch->_rocketSupporterNoseParticle_Middle}) {
            SceneObject* nose = scene.CreateObject("Nose", rocket);
            nose->SetActive(false);
            field->Reset(nose);
            noses.push_back(nose);
        }
        if (withBody) {
            auto* body = rocket->AddComponent<Rigidbody>();
            // Without gravity, any height the rocket gains comes from the launch push.
            body->useGravity = false;
            body->mass = 100;
            launch->_rocketBodyRigidBody.Reset(body);
        }
        // With the rocket at the origin, this half unit is also the stage's world x, which the
        // separation test expects to be kept.
        stage->GetTransform().SetLocalPosition({0.5f, 1, 0});
        detach = stage->AddComponent<DetachRocketParts>();
        detach->_direction = {0.2f, 0, 0};
        detach->_rotationAngle = {0, 0, 10};
    }
};

// Samples the whole launch frame by frame, noting the first moment each flag is seen, and compares
// those moments with the countdown length afterwards. Two lengths show that the later steps move
// with the countdown and are not tied to fixed times.
TEST(RocketLaunch, CountsDownEachSecondThenIgnitesSeparatesAndLiftsOff) {
    struct Case {
        int countFrom;
        std::vector<std::string> shown; // one a second from second 1
    };
    for (const Case& c : {Case{10, {"9", "8", "7", "6", "5", "4", "3", "2", "1"}}, Case{3, {"2", "1"}}}) {
        SCOPED_TRACE(c.countFrom);
        RocketScene f;
        f.Build(c.countFrom);
        // Run before the clock is read, so that second 1 is counted from the end of this frame.
        f.engine.Frame(); // the first frame
        const double start = Time::Now();
        std::vector<std::pair<std::string, double>> shown;
        // -1 means not seen yet. Each is written once, so a flag that stays set keeps its first
        // time, and a step that never happens fails its check below.
        double completed = -1, ignited = -1, separated = -1, liftOff = -1;
        const Vector3 pad = f.rocket->GetTransform().Position();
        // 50 frames are one second, so the run lasts countFrom + 5 seconds. Counting from 3 gives
        // 400 frames or 8 s: lift-off at 6 s and then two seconds of flight.
        for (int frame = 0; frame < (c.countFrom + 5) * 50; ++frame) {
            f.engine.Frame();
            const double t = Time::Now() - start;
            // Only changes are recorded, and the starting number counts as already shown. From 3
            // the list becomes "2" near 1 s and "1" near 2 s.
            if ((shown.empty() ? std::to_string(c.countFrom) : shown.back().first) != f.text->GetText())
                shown.emplace_back(f.text->GetText(), t);
            // The flag is static and outlives a scene. Were it still set from the first case, the
            // second would record 0.02 s here and not 3 s.
            if (completed < 0 && CountDownManager::hasCountdownCompleted)
                completed = t;
            if (ignited < 0 && f.ignition->ActiveSelf())
                ignited = t;
            if (separated < 0 && f.detach->RocketLaunch)
                separated = t;
            if (liftOff < 0 && f.launch->RocketLaunch)
                liftOff = t;
            // Checked on each frame before the lift-off flag is seen, so the ignition and the
            // separation must not nudge the rocket.
            if (liftOff < 0) {
                EXPECT_EQ(f.rocket->GetTransform().Position(), pad) << "still on the pad at " << t;
            }
        }
        // Fatal on a mismatch because the loop below indexes both lists. It also rules out a "0"
        // being shown, which would add an entry.
        ASSERT_EQ(shown.size(), c.shown.size());
        for (size_t i = 0; i < shown.size(); ++i) {
            EXPECT_EQ(shown[i].first, c.shown[i]);
            EXPECT_NEAR(shown[i].second, static_cast<double>(i + 1), 0.021) << shown[i].first;
        }
        const double n = c.countFrom;
        EXPECT_NEAR(completed, n, 0.021);
        EXPECT_FALSE(f.countdown->ActiveSelf());
        EXPECT_EQ(CountDownManager::CountdownCompleteTime, c.countFrom);
        // Ignition gets two frames of tolerance, where the other events get one.
        EXPECT_NEAR(ignited, n, 0.041);
        for (SceneObject* nose : f.noses)
            EXPECT_TRUE(nose->ActiveSelf());
        EXPECT_NEAR(separated, n + 1, 0.021);
        EXPECT_NEAR(liftOff, n + 3, 0.021);
        // Every step adds one more push: two seconds of flight cover more than twice one second's.
        EXPECT_GT(f.rocket->GetTransform().Position().y, pad.y + 0.5f);
        EXPECT_GT(f.rocket->GetComponent<Rigidbody>()->velocity.y, 0.9f);
        // The slow roll about the rocket's own z axis, 0.2 degrees a second, the other way round.
        const float roll = f.rocket->GetTransform().EulerAngles().z;
        // Euler angles read as 0 to 360, so two seconds of roll the other way, -0.4 degrees,
        // appear as 359.6.
        EXPECT_NEAR(roll, 360.0f - 0.2f * 2.0f, 0.05f);
        // Compares the full list, so a clip that is missing, repeated or out of order fails.
        EXPECT_EQ(f.audio.played, (std::vector<std::string>{"clip0", "clip1", "clip2", "clip3"}));
    }
}

// The launch sequence must run to its end when the body reference is unset. Lift-off is due at
// about 6 s, so after 10 s the flag is up while the position is exactly the one at the start.
TEST(RocketLaunch, WithoutABodyTheRocketIgnitesButNeverMoves) {
    RocketScene f;
    f.Build(3, false);
    const Vector3 pad = f.rocket->GetTransform().Position();
    f.Seconds(10);
    EXPECT_TRUE(f.ignition->ActiveSelf());
    for (SceneObject* nose : f.noses)
        EXPECT_TRUE(nose->ActiveSelf());
    EXPECT_TRUE(f.launch->RocketLaunch);
    EXPECT_EQ(f.rocket->GetTransform().Position(), pad);
}

// A stage's fader, on a renderer of its own; enabling it does not fade.
MeshRenderer* FadedPart(Scene& scene, SceneObject* parent, bool active, std::shared_ptr<Material> opaque) {
    SceneObject* part = scene.CreateObject("Fairing", parent);
    // Kept inactive while it is wired, so the fader has its meshes and materials before the last
    // SetActive can switch it on.
    part->SetActive(false);
    auto* renderer = part->AddComponent<MeshRenderer>();
    // The renderer and the fader share one opaque material, so a test can tell by comparing
    // pointers whether the fader has swapped it.
    renderer->sharedMaterials = {opaque};
    auto* fader = part->AddComponent<MeshFadeByChangeMaterial>();
    fader->startUpFade = MeshFadeByChangeMaterial::StartUpFade::no;
    fader->meshes = {renderer};
    fader->m_transparent = std::make_shared<Material>();
    fader->m_opaque = opaque;
    part->SetActive(active);
    return renderer;
}

// Follows one stage from separation to hiding. The second case passes false for both statuses,
// where the flame must stay off and the trail stay on.
TEST(RocketLaunch, AStageFallsAwayOnItsOwnBodySwitchesItsEffectsFadesAndHides) {
    struct Case {
        bool enable, disable;
    };
    for (const Case& c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.enable);
        RocketScene f;
        f.Build(3);
        auto* flame = f.scene.CreateObject("StageFlame", f.stage)->AddComponent<ParticleSystem>();
        // Starts off, so that the first case shows a real change from off to on.
        flame->emission.enabled = false;
        auto* trail = f.scene.CreateObject("RocketTrail", f.rocket)->AddComponent<ParticleSystem>();
        f.detach->_enableParticles = {flame};
        f.detach->_disableParticles = {trail};
        f.detach->_particleEnableStatus = c.enable;
        f.detach->_particleDisableStatus = c.disable;
        auto opaque = std::make_shared<Material>();
        // The part that appears hangs on the rocket and starts hidden; the part that fades out
        // hangs on the stage and starts visible.
        MeshRenderer* appearing = FadedPart(f.scene, f.rocket, false, opaque);
        MeshRenderer* fading = FadedPart(f.scene, f.stage, true, opaque);
        f.detach->_requiredFadeInAssets = {Ref<SceneObject>(&appearing->Object())};
        f.detach->_requiredFadeOutAssets = {Ref<SceneObject>(&fading->Object())};

        f.engine.Frame();
        // Three seconds of countdown plus one until separation make 4.
        EXPECT_NEAR(f.SecondsUntil([&] { return f.detach->RocketLaunch; }, 5), 4, 0.021);
        // Off the rocket, where it was in the world, on a body of its own without gravity.
        EXPECT_EQ(f.stage->Parent(), nullptr);
        EXPECT_NEAR(f.stage->GetTransform().Position().x, 0.5f, 1e-4f);
        auto* body = f.stage->GetComponent<Rigidbody>();
        ASSERT_NE(body, nullptr);
        EXPECT_FALSE(body->useGravity);
        EXPECT_EQ(body->drag, 1);
        EXPECT_EQ(body->mass, 20);
        EXPECT_EQ(flame->emission.enabled, c.enable);
        EXPECT_EQ(trail->emission.enabled, !c.disable);

        // Just short of the one second after separation, so neither fade may have started.
        f.Seconds(0.9);
        EXPECT_FALSE(appearing->Object().ActiveSelf());
        EXPECT_EQ(fading->sharedMaterial(), opaque);
        f.Seconds(0.2); // fades begin at 1 s
        EXPECT_TRUE(appearing->Object().ActiveSelf());
        // Caught 1.1 s after separation, in mid-fade: the material is already swapped and its
        // alpha is still below 1.
        EXPECT_NE(appearing->sharedMaterial(), opaque);
        EXPECT_LT(appearing->sharedMaterial()->GetColor("_BaseColor").a, 1.0f);
        f.Seconds(1);
        EXPECT_LT(fading->sharedMaterial()->GetColor("_BaseColor").a, 0.05f);
        // Pushed along its direction and tumbling.
        EXPECT_GT(f.stage->GetTransform().Position().x, 0.55f);
        EXPECT_GT(f.stage->GetTransform().EulerAngles().z, 15.0f);

        // 0.9 + 0.2 + 1 + 2.8 puts this at 4.9 s after separation, with the stage still there; the
        // next 0.2 s passes the 5 s mark.
        f.Seconds(2.8);
        EXPECT_TRUE(f.stage->ActiveSelf());
        f.Seconds(0.2); // hidden 5 s after separation
        EXPECT_FALSE(f.stage->ActiveSelf());
    }
}

// Disables the stage at two points, before separation and right after it, and then runs past the
// time when the pending steps were due.
TEST(RocketLaunch, DisablingAStageCancelsWhatItHasScheduled) {
    {
        // The block ends this scene before the next is made. The scene's constructor installs a
        // shared audio backend and its destructor removes it, so the two must not overlap.
        RocketScene f;
        f.Build(3);
        f.Seconds(2);
        // Two seconds in, with separation due at about 4; the run goes on to 7 s and the stage
        // must still hang on the rocket.
        f.detach->SetEnabled(false);
        f.Seconds(5);
        EXPECT_FALSE(f.detach->RocketLaunch);
        EXPECT_EQ(f.stage->Parent(), f.rocket);
    }

    // Separated, then disabled before the fades and the hide step.
    RocketScene f;
    f.Build(3);
    MeshRenderer* appearing = FadedPart(f.scene, f.rocket, false, std::make_shared<Material>());
    f.detach->_requiredFadeInAssets = {Ref<SceneObject>(&appearing->Object())};
    f.engine.Frame();
    // SecondsUntil gives -1 when the flag never rises, and the rest would then prove nothing, so
    // the test stops here.
    ASSERT_GT(f.SecondsUntil([&] { return f.detach->RocketLaunch; }, 5), 0);
    f.detach->SetEnabled(false);
    f.Seconds(6);
    EXPECT_FALSE(appearing->Object().ActiveSelf());
    EXPECT_TRUE(f.stage->ActiveSelf());
}

TEST_F(SpaceLessonFixture, AnOrbitCirclesItsCentreAndWidensEveryFrame) {
    SceneObject* stage = scene.CreateObject("Stage");
    auto* pinch = stage->AddComponent<PinchZoomRotate>();
    pinch->m_scaledTransform.Reset(stage);
    SceneObject* centre = scene.CreateObject("Earth");
    centre->GetTransform().SetPosition({1, 0, 0});
    SceneObject* craft = scene.CreateObject("Craft");
    craft->GetTransform().SetPosition({2, 0, 0}); // 1 from the centre, the target is 2
    auto* orbit = craft->AddComponent<OrbitalRotation>();
    orbit->center.Reset(centre);
    engine.Frame();
    EXPECT_FALSE(pinch->Enabled());

    // Read after the first frame, because the radius grows on each frame and that one may already
    // have widened it.
    const float start = orbit->radius;
    Seconds(1); // 50 frames
    EXPECT_NEAR(orbit->radius, start + 50 * 0.001f, 1e-4f);
    // Half a unit a second outwards, on the way to the target radius.
    const Vector3 offset = craft->GetTransform().Position() - centre->GetTransform().Position();
    // The craft has moved for 51 frames, the first one included, which is 1.02 s: 1 + 0.51 = 1.51,
    // still short of the target radius.
    EXPECT_NEAR(offset.Magnitude(), 1.0f + 0.5f * 1.02f, 0.02f);
    EXPECT_NEAR(offset.y, 0, 1e-4f);
    // 80 degrees a second about the up axis.
    const float angle = std::fabs(std::atan2(offset.z, offset.x)) * Mathf::Rad2Deg;
    // 80 x 1.02 = 81.6 degrees, well under the 180 where atan2 would wrap. The absolute value
    // above leaves the direction of turn open.
    EXPECT_NEAR(angle, 80.0f * 1.02f, 0.5f);

    // The craft gains 0.5 a second on a radius that grows by 0.05, so a gap of 1 closes after
    // about 2.2 s. By now it must sit on the radius and follow it.
    Seconds(4);
    EXPECT_NEAR((craft->GetTransform().Position() - centre->GetTransform().Position()).Magnitude(),
                orbit->radius, 0.02f);
    const float before = orbit->radius;
    // A direct call adds the same step as one frame does.
    orbit->IncerementRadius();
    EXPECT_FLOAT_EQ(orbit->radius, before + 0.001f);
}

} // namespace

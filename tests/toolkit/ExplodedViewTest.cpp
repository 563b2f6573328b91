/*
 * Checks that a model's parts move to their assembled pose over a set time, that a join sound
 * follows and that a timeline starts after it. The fixture installs an audio backend that notes
 * when sounds play and a clock whose frame length the tests can change. Make builds the parts, the
 * manager and the timeline and has to come first; the tests then run the engine until a time or a
 * state is reached.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/components/AudioBackend.h"
#include "platform/engine/components/AudioSource.h"
#include "platform/timeline/PlayableDirector.h"
#include "toolkit/ExplodePartManager.h"

namespace {

// Notes each one-shot with the scaled time of its frame.
struct JoinSounds : AudioBackend {
    std::vector<double> at;
    void PlayOneShot(const AudioSource&, const AudioClip&, float) override { at.push_back(Time::Now()); }
};

// A clock whose next frame lasts whatever the test says.
struct SteppedClock : Clock {
    // Points at the fixture's step, so assigning step between frames changes the length of the
    // next one.
    double* next;
    explicit SteppedClock(double* step) : next(step) {}
    double NextFrameDelta() override { return *next; }
};

struct ExplodeFixture : ::testing::Test {
    // Declared before the engine, whose clock keeps its address: members are destroyed in reverse
    // order, so step outlives the clock.
    double step = 0.02;
    Engine engine{std::make_unique<SteppedClock>(&step)};
    Scene& scene = engine.ActiveScene();
    JoinSounds sounds;
    SceneObject* root = scene.CreateObject("model");
    SceneObject* moving = scene.CreateObject("moving", root);
    SceneObject* still = scene.CreateObject("still", root);
    ExplodePartManager* manager = nullptr;
    PlayableDirector* timeline = nullptr;

    ExplodeFixture() { AudioBackend::Install(&sounds); }
    // The backend is taken out before sounds is destroyed with the other members.
    ~ExplodeFixture() override { AudioBackend::Install(nullptr); }

    void Make(float animationTime) {
        root->AddComponent<AudioSource>();
        timeline = scene.CreateObject("timeline")->AddComponent<PlayableDirector>();
        // Wakes are held until Make returns, so the manager wakes with its parts, poses and own
        // fields in place.
        Scene::WakeSuspension hold(scene);
        auto* part = moving->AddComponent<ExplodePart>();
        part->m_finalTransform = {{0, 3, 0}, Quaternion::Euler(0, 90, 0), {2, 2, 2}};
        part->m_initialTransform = {{1, 0, 0}, Quaternion::Identity(), {1, 1, 1}};
        auto* same = still->AddComponent<ExplodePart>();
        same->m_finalTransform = same->m_initialTransform = {{5, 5, 5}, Quaternion::Identity(), {1, 1, 1}};
        // A part with equal poses is not moved, so it has to be placed here by hand.
        still->GetTransform().SetLocalPosition({5, 5, 5});
        manager = root->AddComponent<ExplodePartManager>();
        manager->m_animationTime = animationTime;
        manager->joinSoundEffect = std::make_shared<AudioClip>();
        manager->startTimeline.Reset(timeline);
    }
    double RunUntilTimeline() {
        engine.RunUntil([&] { return timeline->IsPlaying(); }, 1000);
        return Time::Now();
    }
};

TEST_F(ExplodeFixture, TheModelAssemblesThenSoundsThenStartsItsTimeline) {
    Make(1.5f);
    engine.Frame(); // the manager's first frame (time 0.02)
    const double first = Time::Now();
    EXPECT_EQ(moving->GetTransform().LocalPosition(), Vector3::Zero()); // untouched for two seconds
    // After the 2 s wait this is 0.5 s into the 1.5 s move, a third of the way; the sine ease
    // makes that (1 - cos 60°) / 2 = 0.25 of the distance from x = 0 to 1.
    engine.RunUntil([&] { return Time::Now() >= first + 2.5; }, 1000);
    const Vector3 mid = moving->GetTransform().LocalPosition();
    EXPECT_GT(mid.x, 0.2f); // on its way, eased
    EXPECT_LT(mid.x, 0.8f);
    // 2 s of waiting, 1.5 s of moving and 1.5 s after the sound, give or take one frame of 0.02 s.
    EXPECT_NEAR(RunUntilTimeline() - first, 5.0, 0.021);
    ASSERT_EQ(sounds.at.size(), 1u);
    EXPECT_NEAR(sounds.at[0] - first, 3.5, 0.021);
    EXPECT_EQ(moving->GetTransform().LocalPosition(), (Vector3{1, 0, 0}));
    EXPECT_EQ(moving->GetTransform().LocalScale(), Vector3::One());
    EXPECT_EQ(still->GetTransform().LocalPosition(), (Vector3{5, 5, 5})); // equal poses: no move
}

TEST_F(ExplodeFixture, ALongFrameStillLandsExactlyOnTheAssembledPose) {
    Make(0.25f);
    engine.RunUntil([&] { return manager->m_animationProgress > 0.1f; }, 1000);
    step = 5; // the longest frame the engine allows (1/3 s) jumps past the end
    engine.Frame();
    step = 0.02;
    // Progress counts seconds and stops at the animation time: 0.1 + 0.33 would otherwise
    // overshoot 0.25.
    EXPECT_EQ(manager->m_animationProgress, 0.25f);
    EXPECT_EQ(moving->GetTransform().LocalPosition(), (Vector3{1, 0, 0}));
    EXPECT_EQ(moving->GetTransform().LocalRotation(), Quaternion::Identity());
}

TEST(ExplodeEase, SineEaseInOut) {
    // The expected values are (1 - cos(pi x)) / 2: x = 0.25 gives (1 - 0.7071068) / 2 = 0.1464466.
    for (auto [x, y] : {std::pair{0.0f, 0.0f}, {0.25f, 0.1464466f}, {0.5f, 0.5f}, {1.0f, 1.0f}})
        EXPECT_NEAR(ExplodePartManager::EaseInOutSine(x), y, 1e-6f) << x;
}

} // namespace

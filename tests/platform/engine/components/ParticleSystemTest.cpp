/*
 * Checks how many particles live after a set number of 0.1 s frames as emission, playing and
 * lifetime change. Turning emission off or stopping leaves living particles in place, while Clear
 * removes them at once.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/components/ParticleSystem.h"

namespace {

TEST(ParticleSystem, EmissionOnAndOff) {
    Engine engine(std::make_unique<FixedStepClock>(0.1));
    SceneObject* o = engine.ActiveScene().CreateObject("dust");
    o->GetTransform().SetPosition({0, 1, 0});
    // Settings go in before activation, because playing starts there.
    o->SetActive(false);
    auto* ps = o->AddComponent<ParticleSystem>();
    ps->emission.rateOverTime = 20; // two a frame
    ps->startLifetime = 1;
    ps->startSpeed = 2;
    o->SetActive(true); // plays on awake
    ASSERT_TRUE(ps->isPlaying());
    for (int i = 0; i < 5; ++i)
        engine.Frame();
    EXPECT_EQ(ps->particleCount(), 10);
    // Particles leave along the object's forward axis, within the cone: the
    // first ones have flown four frames at 2 units a second.
    for (const ParticleSystem::Particle& p : ps->Particles()) {
        EXPECT_LE(Vector3::Angle(p.velocity, Vector3::Forward()), ps->shapeAngle + 1e-3f);
    }
    // 0.4 s at 2 units a second is 0.8; at the edge of the cone just the cosine share of it points
    // along z.
    EXPECT_GT(ps->Particles().front().position.z, 0.8f * std::cos(ps->shapeAngle * Mathf::Deg2Rad) - 1e-4f);
    EXPECT_LT(ps->Particles().front().position.z, 0.8f + 1e-4f);

    ps->emission.enabled = false;
    engine.Frame();
    EXPECT_EQ(ps->particleCount(), 10);
    EXPECT_TRUE(ps->isPlaying());
    // The youngest were emitted at 0.5 s and would be 1.1 s old at the end, past their 1 s
    // lifetime.
    for (int i = 0; i < 10; ++i)
        engine.Frame();
    EXPECT_EQ(ps->particleCount(), 0); // lived out

    ps->emission.enabled = true;
    engine.Frame();
    // Just this frame's two: the time spent disabled isn't made up for.
    EXPECT_EQ(ps->particleCount(), 2);
    ps->Stop();
    engine.Frame();
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 2);
    ps->Clear();
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST(ParticleSystem, AOneCycleSystemStopsAfterItsDuration) {
    Engine engine(std::make_unique<FixedStepClock>(0.1));
    SceneObject* o = engine.ActiveScene().CreateObject("burst");
    auto* ps = o->AddComponent<ParticleSystem>();
    ps->loop = false;
    ps->duration = 0.3f;
    ps->playOnAwake = false;
    ps->Play();
    for (int i = 0; i < 3; ++i)
        engine.Frame();
    EXPECT_FALSE(ps->isPlaying());
    const int emitted = ps->particleCount();
    // One a frame, at the rate the system starts out with.
    EXPECT_EQ(emitted, 3);
    engine.Frame();
    EXPECT_EQ(ps->particleCount(), emitted);
}

} // namespace

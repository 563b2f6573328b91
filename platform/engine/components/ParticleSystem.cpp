/*
 * Simulates particles step by step. Update passes the frame time to Advance, which moves and ages
 * the living particles, removes the expired ones, and then emits new ones while the system plays.
 * Play, Stop and Pause only set the flags that Advance and Update read, so their effect on
 * particles shows at the next update; OnDisable alone also clears the particles.
 */
#include "platform/engine/components/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/registry/TypeBuilder.h"

void ParticleSystem::OnEnable() {
    if (playOnAwake)
        Play();
}

void ParticleSystem::OnDisable() {
    // An inactive system shows nothing; it starts afresh when enabled again.
    playing_ = false;
    paused_ = false;
    particles_.clear();
}

void ParticleSystem::Update() {
    if (!paused_)
        Advance(Time::DeltaTime());
}

void ParticleSystem::Play() {
    // Resuming from a pause keeps the clock and the emission debt; only a system that was not
    // playing starts from zero.
    if (!playing_) {
        time_ = 0;
        emitDebt_ = 0;
    }
    playing_ = true;
    paused_ = false;
}

// Living particles stay and run out their lifetimes in Advance. Clearing the pause matters here,
// as Update would otherwise leave them frozen.
void ParticleSystem::Stop() {
    playing_ = false;
    paused_ = false;
}

void ParticleSystem::Pause() {
    // A stopped system can still be paused while particles remain; with nothing to hold, the call
    // does nothing.
    if (playing_ || !particles_.empty())
        paused_ = true;
}

bool ParticleSystem::isEmitting() const {
    return isPlaying() && emission.enabled && (loop || time_ < duration);
}

void ParticleSystem::Emit(int count) {
    const Transform& t = GetTransform();
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    // The angle is measured from the forward axis. At 60 degrees cosMax is 0.5, so cosTheta below
    // is drawn between 0.5 and 1; equal steps of the cosine cover equal areas of the cap.
    const float cosMax = std::cos(shapeAngle * Mathf::Deg2Rad);
    // At maxParticles the rest of `count` is dropped, not postponed: Advance has already taken it
    // off the debt.
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
        // Uniform over the spherical cap of the cone.
        const float cosTheta = 1.0f - unit(random_) * (1.0f - cosMax);
        // Rounding could push the difference slightly below zero, and the square root would then
        // be NaN.
        const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
        const float phi = unit(random_) * 2.0f * Mathf::PI;
        const Vector3 local{sinTheta * std::cos(phi), sinTheta * std::sin(phi), cosTheta};
        Particle p;
        // Taken once, at birth, so moving the object later does not drag living particles along.
        p.position = t.Position();
        p.velocity = t.TransformDirection(local) * startSpeed;
        p.color = startColor;
        p.size = startSize;
        p.remainingLifetime = startLifetime;
        p.startLifetime = startLifetime;
        particles_.push_back(p);
    }
}

void ParticleSystem::Advance(float dt) {
    const Vector3 pull = Physics::Gravity() * gravityModifier * dt;
    for (Particle& p : particles_) {
        p.remainingLifetime -= dt;
        // Velocity changes before position, so this step's gravity already counts in this step's
        // movement.
        p.velocity += pull;
        p.position += p.velocity * dt;
    }
    // Removal comes before emission, so expired particles make room under maxParticles in the same
    // step.
    std::erase_if(particles_, [](const Particle& p) { return p.remainingLifetime <= 0; });
    if (!playing_)
        return;
    if (isEmitting()) {
        // Carries fractions over between steps. At 10 per second and steps of 0.25 s, the first
        // step owes 2.5, emits 2 and keeps 0.5; the next owes 3 and emits 3.
        emitDebt_ += emission.rateOverTime * dt;
        const int due = static_cast<int>(emitDebt_);
        emitDebt_ -= static_cast<float>(due);
        Emit(due);
    }
    time_ += dt;
    if (time_ >= duration) {
        if (loop) {
            // Keeps the overshoot: with a duration of 5, a time of 5.2 becomes 0.2. A duration of
            // zero divides by 1 instead, as fmod by zero gives NaN.
            time_ = std::fmod(time_, duration > 0 ? duration : 1.0f);
        } else {
            playing_ = false;
        }
    }
}

void ParticleSystem::Describe(TypeBuilder<ParticleSystem>& b) {
    b.ARCLASS_FIELD(ParticleSystem, duration)
        .ARCLASS_FIELD(ParticleSystem, loop)
        .ARCLASS_FIELD(ParticleSystem, playOnAwake)
        .ARCLASS_FIELD(ParticleSystem, startLifetime)
        .ARCLASS_FIELD(ParticleSystem, startSpeed)
        .ARCLASS_FIELD(ParticleSystem, startSize)
        .ARCLASS_FIELD(ParticleSystem, startColor)
        .ARCLASS_FIELD(ParticleSystem, gravityModifier)
        .ARCLASS_FIELD(ParticleSystem, shapeAngle)
        .ARCLASS_FIELD(ParticleSystem, maxParticles)
        // The emission module's two settings, as flat fields.
        .Property<bool>(
            "emissionEnabled", [](const ParticleSystem& p) { return p.emission.enabled; },
            [](ParticleSystem& p, bool on) { p.emission.enabled = on; })
        .Property<float>(
            "rateOverTime", [](const ParticleSystem& p) { return p.emission.rateOverTime; },
            [](ParticleSystem& p, float rate) { p.emission.rateOverTime = rate; })
        .ARCLASS_OPERATION(ParticleSystem, Play)
        .ARCLASS_OPERATION(ParticleSystem, Stop)
        .ARCLASS_OPERATION(ParticleSystem, Pause)
        .ARCLASS_OPERATION(ParticleSystem, Clear);
}

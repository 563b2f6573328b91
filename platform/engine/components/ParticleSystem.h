#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/math/Color.h"
#include "platform/engine/math/Vector3.h"

template <class T> class TypeBuilder;

// Emits particles from the object's position into a cone around its forward
// axis and moves them every frame, so that the renderer only has to draw a
// billboard per particle. Positions are in world space.
class ParticleSystem : public Behaviour {
  public:
    static void Describe(TypeBuilder<ParticleSystem>& b);

    struct EmissionModule {
        bool enabled = true;
        // Particles per second while playing.
        float rateOverTime = 10;
    };
    struct Particle {
        Vector3 position;
        Vector3 velocity;
        Color color;
        float size = 1;
        float remainingLifetime = 0;
        float startLifetime = 0;
    };

    // Seconds of one cycle; a system that does not loop stops emitting after it.
    float duration = 5;
    bool loop = true;
    bool playOnAwake = true;
    float startLifetime = 5;
    float startSpeed = 5;
    float startSize = 1;
    Color startColor = Color::White();
    // Pulls particles along the world's gravity, times this factor.
    float gravityModifier = 0;
    // Half the opening of the emission cone, degrees.
    float shapeAngle = 25;
    int maxParticles = 1000;
    EmissionModule emission;

    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

    void Play();
    // Stops emitting; live particles run out their lifetime.
    void Stop();
    // Freezes emission and particles until Play().
    void Pause();
    void Clear() { particles_.clear(); }
    // Emits `count` particles now, playing or not.
    void Emit(int count);

    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return paused_; }
    bool isEmitting() const;
    // Seconds into the current cycle.
    float time() const { return time_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& Particles() const { return particles_; }

  private:
    void Advance(float dt);

    std::vector<Particle> particles_;
    bool playing_ = false;
    bool paused_ = false;
    float time_ = 0;
    float emitDebt_ = 0;
    // Fixed seed: runs with the fixed clock repeat exactly.
    std::minstd_rand random_{12345u};
};

#pragma once

#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/registry/TypeBuilder.h"

class ParticleSystem;

enum class EmissionOnOff { EmissionOn = 0, EmissionOff = 1 };

// A particle burst each time it is enabled: with `EmissionOff` the particles
// of its subtree emit for `invokeTime` seconds and stop; with `EmissionOn`
// they start after `invokeTime` seconds.
class ParticleEffectUtility : public Behaviour {
  public:
    EmissionOnOff particleEmission = EmissionOnOff::EmissionOn;
    float invokeTime = 5; // seconds
    std::vector<Ref<ParticleSystem>> particles;

    static void Describe(TypeBuilder<ParticleEffectUtility>& b);

    void Awake() override;
    void OnEnable() override;
    void EmissionOn();
    void EmissionOff();

  private:
    void SetEmission(bool on);
};

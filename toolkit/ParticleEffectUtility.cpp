/*
 * Switches emission for the particle systems found in the object's subtree, timed from each
 * enable. Awake collects the systems, and `particleEmission` names the state that is set after
 * `invokeTime`, not the one at the start.
 */
#include "toolkit/ParticleEffectUtility.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/components/ParticleSystem.h"

void ParticleEffectUtility::Awake() {
    particles.clear();
    for (ParticleSystem* p : Object().GetComponentsInChildren<ParticleSystem>(true))
        particles.emplace_back(p);
}

void ParticleEffectUtility::OnEnable() {
    // Drops a call left from an earlier enable. With `invokeTime` 5 and a re-enable after 3
    // seconds, it would otherwise end the new burst after 2.
    CancelAllInvokes();
    if (particleEmission == EmissionOnOff::EmissionOff) {
        EmissionOn();
        InvokeDelayed("EmissionOff", invokeTime, [this] { EmissionOff(); });
    } else {
        InvokeDelayed("EmissionOn", invokeTime, [this] { EmissionOn(); });
    }
}

void ParticleEffectUtility::EmissionOn() {
    SetEmission(true);
}

void ParticleEffectUtility::EmissionOff() {
    SetEmission(false);
}

void ParticleEffectUtility::SetEmission(bool on) {
    for (const Ref<ParticleSystem>& p : particles) {
        if (ParticleSystem* system = p.Get())
            system->emission.enabled = on;
    }
}

void ParticleEffectUtility::Describe(TypeBuilder<ParticleEffectUtility>& b) {
    b.ARCLASS_FIELD(ParticleEffectUtility, particleEmission, {"EmissionOn", "EmissionOff"})
        .ARCLASS_FIELD(ParticleEffectUtility, invokeTime)
        .ARCLASS_OPERATION(ParticleEffectUtility, EmissionOn)
        .ARCLASS_OPERATION(ParticleEffectUtility, EmissionOff);
}

/*
 * Bodies of several independent scene behaviours: an orbit, an active-state switch, a reparenting
 * step, a connector line and an ambient light setter. They share no members, and each works from
 * its own described fields.
 */
#include "toolkit/SceneHelpers.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/components/Animator.h"
#include "platform/engine/components/LineRenderer.h"
#include "platform/engine/components/RenderSettings.h"

void RotationAround::Update() {
    if (SceneObject* around = target.Get()) {
        const Transform& t = around->GetTransform();
        // The axis is the target's own up, so tilting the target tilts the orbit.
        GetTransform().RotateAround(t.Position(), t.Up(), Time::DeltaTime() * rotationspeed);
    }
}

void RotationAround::Describe(TypeBuilder<RotationAround>& b) {
    b.ARCLASS_FIELD(RotationAround, target).ARCLASS_FIELD(RotationAround, rotationspeed);
}

void ChangeGOActiiveState::Start() {
    Object().SetActive(activeStatus);
}

void ChangeGOActiiveState::Describe(TypeBuilder<ChangeGOActiiveState>& b) {
    b.ARCLASS_FIELD(ChangeGOActiiveState, activeStatus);
}

void ChangeParent::Start() {
    // An empty `parent` doesn't skip the work: animators are still disabled and SetParent receives
    // null.
    Transform* to = parent ? &parent->GetTransform() : nullptr;
    for (const Ref<SceneObject>& object : objects) {
        SceneObject* o = object.Get();
        if (!o)
            continue;
        if (Animator* animator = o->GetComponent<Animator>())
            animator->SetEnabled(false);
        o->GetTransform().SetParent(to, true);
    }
}

void ChangeParent::Describe(TypeBuilder<ChangeParent>& b) {
    b.ARCLASS_FIELD(ChangeParent, objects).ARCLASS_FIELD(ChangeParent, parent);
}

void NamingManager::Awake() {
    lr.Reset(GetComponent<LineRenderer>());
}

void NamingManager::Connect() {
    LineRenderer* line = lr.Get();
    SceneObject* to = target.Get();
    if (!line || !to)
        return;
    // Grows a short line to the two points written below; a line with more points keeps its count.
    if (line->positionCount() < 2)
        line->SetPositionCount(2);
    line->SetPosition(0, GetTransform().Position());
    line->SetPosition(1, to->GetTransform().Position());
}

void NamingManager::Describe(TypeBuilder<NamingManager>& b) {
    b.ARCLASS_FIELD(NamingManager, target);
}

namespace KaltrixMultiplayer {
// Lists the inherited `target` again for the derived class, whose builder is a separate type.
void NamingManager::Describe(TypeBuilder<NamingManager>& b) {
    b.ARCLASS_FIELD(NamingManager, target);
}
} // namespace KaltrixMultiplayer

namespace Mondavel {
void EnvironmentLightManager::OnEnable() {
    // The setting is scene-wide, so the behaviour enabled last decides the light.
    RenderSettings::SetAmbientLight(environmentLight);
}

void EnvironmentLightManager::Describe(TypeBuilder<EnvironmentLightManager>& b) {
    b.ARCLASS_FIELD(EnvironmentLightManager, environmentLight);
}
} // namespace Mondavel

/*
 * Three behaviours that turn their object towards something: two work each frame in LateUpdate,
 * one a single time in Awake. The per-frame ones ask UtilityContent for the camera on every call,
 * so a changed camera is picked up, and they hold still while there is none.
 */
#include "toolkit/LookAt.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/components/Camera.h"
#include "toolkit/UtilityContent.h"

void LookAt::LateUpdate() {
    if (Camera* camera = UtilityContent::GetCamera())
        GetTransform().LookAt(camera->GetTransform().Position());
}

void LookAt::Describe(TypeBuilder<LookAt>&) {}

void LookAtForward::LateUpdate() {
    Camera* camera = UtilityContent::GetCamera();
    if (!camera)
        return;
    Transform& t = GetTransform();
    Vector3 d = camera->GetTransform().Position() - t.Position();
    d.y = 0;
    // With the camera straight above or below, the flattened vector is zero and gives no heading,
    // so the rotation is kept.
    if (d.SqrMagnitude() == 0)
        return;
    const Quaternion target = Quaternion::LookRotation(-d);
    // Each frame closes a share of the remaining angle: damping 5 at 0.02 s gives 0.1.
    t.SetRotation(Quaternion::Slerp(t.Rotation(), target, Time::DeltaTime() * damping));
}

void LookAtForward::Describe(TypeBuilder<LookAtForward>& b) {
    b.ARCLASS_FIELD(LookAtForward, damping);
}

void LookAtTarget::Awake() {
    if (SceneObject* o = target.Get())
        GetTransform().LookAt(o->GetTransform().Position());
}

void LookAtTarget::Describe(TypeBuilder<LookAtTarget>& b) {
    b.ARCLASS_FIELD(LookAtTarget, target);
}

namespace KaltrixMultiplayer {
void LookAtForward::Describe(TypeBuilder<LookAtForward>& b) {
    b.ARCLASS_FIELD(LookAtForward, damping);
}
} // namespace KaltrixMultiplayer

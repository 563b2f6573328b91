/*
 * Orbits its object around the target's current position on a vertical axis, scaled by frame time;
 * with no target it stays where it is.
 */
#include "toolkit/MyCameraRotate.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"

void MyCameraRotate::Update() {
    if (SceneObject* around = target.Get())
        GetTransform().RotateAround(around->GetTransform().Position(), Vector3::Up(),
                                    RotationSpeed * Time::DeltaTime());
}

void MyCameraRotate::Describe(TypeBuilder<MyCameraRotate>& b) {
    b.ARCLASS_FIELD(MyCameraRotate, target).ARCLASS_FIELD(MyCameraRotate, RotationSpeed);
}

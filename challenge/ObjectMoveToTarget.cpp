/*
 * Runs one task that frees the object from physics and orbiting, then blends its position and
 * afterwards its rotation towards the target, 100 frames each. The body goes and the orbits stop
 * before the target is checked, so this happens even when there is no target.
 */
#include "challenge/ObjectMoveToTarget.h"

#include "challenge/PlacementMotion.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/registry/TypeBuilder.h"
#include "toolkit/SceneHelpers.h"

void ObjectMoveToTarget::Start() {
    StartTask(MoveThenTurn());
}

Task ObjectMoveToTarget::MoveThenTurn() {
    if (Rigidbody* body = GetComponent<Rigidbody>())
        Destroy(body);
    if (SceneObject* parent = Object().Parent()) {
        if (RotationAround* orbit = parent->GetComponent<RotationAround>())
            orbit->SetEnabled(false);
    }
    if (RotationAround* orbit = GetComponent<RotationAround>())
        orbit->SetEnabled(false);
    if (!target) {
        Log::Warning("ObjectMoveToTarget " + Object().Path() + ": no target to move to");
        co_return;
    }
    Transform& t = GetTransform();
    // Each frame closes a DeltaTime share of the remaining gap: at 60 frames a second, 1/60 a
    // step, which leaves about 19 % after 100 steps. The target is tested again each frame because
    // it may go during the wait.
    for (int frame = 0; frame < kPlacementBlendFrames && target; ++frame) {
        t.SetPosition(Vector3::Lerp(t.Position(), target->GetTransform().Position(), Time::DeltaTime()));
        co_await NextFrame();
    }
    for (int frame = 0; frame < kPlacementBlendFrames && target; ++frame) {
        t.SetRotation(Quaternion::Slerp(t.Rotation(), target->GetTransform().Rotation(), Time::DeltaTime()));
        co_await NextFrame();
    }
}

void ObjectMoveToTarget::Describe(TypeBuilder<ObjectMoveToTarget>& b) {
    b.ARCLASS_FIELD(ObjectMoveToTarget, target);
}

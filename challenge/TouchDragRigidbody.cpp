/*
 * Pulls a body with a damped spring. The pointer callbacks record the press, the latest position
 * and the release; FixedUpdate turns that state into a force at each physics step, so the pull
 * goes on while the pointer rests.
 */
#include "challenge/TouchDragRigidbody.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/components/Camera.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/registry/TypeBuilder.h"
#include "platform/engine/ui/PointerEventData.h"

Rigidbody* TouchDragRigidbody::Body() const {
    return GetComponentInParent<Rigidbody>();
}

void TouchDragRigidbody::OnPointerDown(PointerEventData& eventData) {
    Camera* camera = Camera::Main();
    if (!camera || !Body())
        return;
    // A press on a 3D collider gives the point that was hit; without a valid hit, or over UI, the
    // object's own position stands in.
    const Vector3 point =
        eventData.pointerCurrentRaycast.IsValid() && !eventData.pointerCurrentRaycast.isUi
            ? camera->ScreenPointToRay(eventData.position).GetPoint(eventData.pointerCurrentRaycast.distance)
            : GetTransform().Position();
    depth_ = camera->WorldToScreenPoint(point).z;
    grab_ = GetTransform().InverseTransformPoint(point);
    pointer_ = eventData.position;
    held_ = true;
}

void TouchDragRigidbody::OnDrag(PointerEventData& eventData) {
    pointer_ = eventData.position;
}

void TouchDragRigidbody::OnPointerUp(PointerEventData&) {
    held_ = false;
}

void TouchDragRigidbody::FixedUpdate() {
    Rigidbody* body = Body();
    Camera* camera = Camera::Main();
    if (!held_ || !body || !camera)
        return;
    const Vector3 wanted = camera->ScreenToWorldPoint({pointer_.x, pointer_.y, depth_});
    const Vector3 stretch = wanted - GetTransform().TransformPoint(grab_);
    // With the default spring of 50, a stretch of 0.2 at rest gives an acceleration of 10,
    // whatever the mass; the damper term slows the swing about the pointer.
    body->AddForce(stretch * spring - body->velocity * damper, ForceMode::Acceleration);
}

void TouchDragRigidbody::Describe(TypeBuilder<TouchDragRigidbody>& b) {
    b.ARCLASS_FIELD(TouchDragRigidbody, spring)
        .ARCLASS_FIELD(TouchDragRigidbody, damper)
        .ARCLASS_FIELD(TouchDragRigidbody, nextGOToEnable);
}

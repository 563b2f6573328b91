/*
 * Each Update casts a ray from the pointer through the main camera on to an image target's plane,
 * moves the indicator to the hit point and, on a press, puts the content there. A hit needs a seen
 * target and a camera, so code that runs only after a hit uses `target` without a null check.
 */
#include "platform/ar/PlaneFinder.h"

#include <cmath>

#include "platform/ar/ImageTargetBehaviour.h"
#include "platform/engine/Input.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/components/Camera.h"
#include "platform/engine/ui/EventSystem.h"

void PlaneFinder::Update() {
    ImageTargetBehaviour* target = planeTarget.Get();
    SceneObject* marker = indicator.Get();
    Camera* camera = Camera::Main();
    const TrackingStatus status = target ? target->CurrentStatus() : TrackingStatus::NO_POSE;
    const bool seen = status == TrackingStatus::DETECTED || status == TrackingStatus::TRACKED ||
                      status == TrackingStatus::EXTENDED_TRACKED;
    bool pressed = Input::GetMouseButtonDown(0);
    Vector2 pointer = Input::MousePosition();
    // A touch replaces the mouse for both position and press. Only its Began phase counts, so a
    // held finger does not keep placing.
    if (Input::TouchCount() > 0) {
        const Touch touch = Input::GetTouch(0);
        pointer = touch.position;
        pressed = touch.phase == TouchPhase::Began;
    }
    // The plane through the target, its normal the target's up (out of the picture).
    bool hit = false;
    Vector3 point;
    if (seen && camera) {
        const Transform& surface = target->Object().GetTransform();
        const Ray ray = camera->ScreenPointToRay(pointer);
        const Vector3 normal = surface.Up();
        const float facing = Vector3::Dot(ray.direction, normal);
        // A ray along the plane never meets it, and the division below would blow up.
        if (std::fabs(facing) > 1e-4f) {
            // From 0.5 straight above the plane, facing is -1 and the dot product -0.5, so the
            // distance is 0.5. A negative one lies behind the ray's start.
            const float distance = Vector3::Dot(surface.Position() - ray.origin, normal) / facing;
            if (distance > 0) {
                hit = true;
                point = ray.GetPoint(distance);
            }
        }
    }
    if (marker) {
        if (marker->ActiveSelf() != hit)
            marker->SetActive(hit);
        if (hit) {
            marker->GetTransform().SetPosition(point);
            marker->GetTransform().SetRotation(target->Object().GetTransform().Rotation());
        }
    }
    EventSystem* events = EventSystem::Current();
    // The user interface holds back only the placing; the indicator has already moved.
    if (!hit || !pressed || (events && events->IsPointerOverGameObject()))
        return;
    if (SceneObject* placed = content.Get()) {
        Transform& transform = placed->GetTransform();
        transform.SetParent(&target->Object().GetTransform(), true);
        // Set after the parent, so the final place does not depend on what parenting did.
        transform.SetPosition(point);
        transform.SetRotation(target->Object().GetTransform().Rotation());
        placed->SetActive(true);
    }
}

void PlaneFinder::Describe(TypeBuilder<PlaneFinder>& b) {
    b.ARCLASS_FIELD(PlaneFinder, planeTarget)
        .ARCLASS_FIELD(PlaneFinder, indicator)
        .ARCLASS_FIELD(PlaneFinder, content);
}

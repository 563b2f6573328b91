/*
 * Picks the camera anew on each call, casts its ray through Physics and hands back the object that
 * owns the struck collider.
 */
#include "platform/engine/physics/CameraPhysicsRaycaster.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/components/Camera.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/registry/TypeBuilder.h"

Camera* CameraPhysicsRaycaster::EventCamera() const {
    Camera* own = GetComponent<Camera>();
    return own && own->IsActiveAndEnabled() ? own : Camera::Main();
}

bool CameraPhysicsRaycaster::Raycast(Vector2 screenPoint, SceneObject*& hit, float& distance) {
    const Camera* camera = EventCamera();
    if (!camera)
        return false;
    RaycastHit found;
    // The gap between the planes caps the ray: near 1 and far 101 give 100.
    const float range = camera->farClipPlane - camera->nearClipPlane;
    if (!Physics::Raycast(camera->ScreenPointToRay(screenPoint), found, range, camera->cullingMask))
        return false;
    // Written only after a hit; when false is returned, hit and distance keep the caller's values.
    hit = &found.collider->Object();
    distance = found.distance;
    return true;
}

// Nothing to set: it casts from its object's camera.
void CameraPhysicsRaycaster::Describe(TypeBuilder<CameraPhysicsRaycaster>&) {}

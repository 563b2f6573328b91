/*
 * Moves an object with the pointer and applies the drop when it is released inside a trigger zone.
 * The press stores depth and offset for the drag, while the trigger callbacks keep the current
 * zone for the release.
 */
#include "challenge/DragEventManager.h"

#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/components/Camera.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/registry/TypeBuilder.h"
#include "platform/engine/ui/PointerEventData.h"

void DragEventManager::OnTriggerEnter(Collider& other) {
    _isDroppable = true;
    _triggeredObject.Reset(&other.Object());
    Log::Info(other.Object().Name());
}

void DragEventManager::OnTriggerExit(Collider&) {
    _isDroppable = false;
    _triggeredObject = nullptr;
}

void DragEventManager::OnPointerDown(PointerEventData& eventData) {
    Camera* camera = Camera::Main();
    if (!camera)
        return;
    const Vector3 position = GetTransform().Position();
    startPos = camera->WorldToScreenPoint(position);
    // Keeping this offset stops the object from jumping to the pointer: with the object at x 2.0
    // and the pointer's point at 1.7, dist is 0.3, and moving the pointer to 2.7 puts the object
    // at 3.0.
    dist = position - camera->ScreenToWorldPoint({eventData.position.x, eventData.position.y, startPos.z});
}

void DragEventManager::OnDrag(PointerEventData& eventData) {
    Camera* camera = Camera::Main();
    if (!camera)
        return;
    GetTransform().SetPosition(
        camera->ScreenToWorldPoint({eventData.position.x, eventData.position.y, startPos.z}) + dist);
}

void DragEventManager::OnPointerUp(PointerEventData&) {
    if (!_isDroppable)
        return;
    // Showing comes before hiding, so an object in both lists ends up hidden.
    for (const Ref<SceneObject>& go : _enableGO)
        SetActive(go, true);
    for (const Ref<SceneObject>& go : _disableGO)
        SetActive(go, false);
    if (SceneObject* zone = _triggeredObject.Get(); zone && !zone->Children().empty())
        zone->Children().front()->SetActive(true);
}

void DragEventManager::Describe(TypeBuilder<DragEventManager>& b) {
    b.ARCLASS_FIELD(DragEventManager, _enableGO).ARCLASS_FIELD(DragEventManager, _disableGO);
}

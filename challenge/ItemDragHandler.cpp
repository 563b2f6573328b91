/*
 * Drags an answer card over the screen and tests which drop target lies under the pointer. A
 * target is right when its object has the same name as the card. OnDrag keeps the result in
 * m_canDrop and the target in m_itemDropBehaviour, and OnDrop and OnEndDrag act on them: the first
 * handles the target, the second the card. OnBeginDrag clears the state, so nothing found in one
 * drag decides the next.
 */
#include "challenge/ItemDragHandler.h"

#include "challenge/ItemDropBehaviour.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/components/AudioSource.h"
#include "platform/engine/components/Camera.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/registry/TypeBuilder.h"
#include "platform/engine/ui/PointerEventData.h"

// Local zero is the card's resting place, used here and after a failed drag.
void ItemDragHandler::OnEnable() {
    GetTransform().SetLocalPosition(Vector3::Zero());
}

void ItemDragHandler::OnBeginDrag(PointerEventData&) {
    m_canDrop = false;
    m_canScaleDown = false;
    // Wrong-target feedback is once per drag: a drag released over a wrong target must not
    // leave the next drag without any.
    m_incorrectScaleup = false;
    m_itemDropBehaviour = nullptr;
    const auto& children = Object().Children();
    if (!children.empty())
        itemName.Reset(children.front().get());
}

void ItemDragHandler::OnDrag(PointerEventData& eventData) {
    // The card takes the pointer's screen coordinates as its position, while the targets are found
    // by a ray from the main camera.
    GetTransform().SetPosition({eventData.position.x, eventData.position.y, 0});
    SetActive(itemName, true);

    Camera* camera = Camera::Main();
    if (!camera)
        return;
    RaycastHit hit;
    if (Physics::Raycast(camera->ScreenPointToRay(eventData.position), hit, kRayLength)) {
        SceneObject& hitObject = hit.collider->Object();
        ItemDropBehaviour* target = hitObject.GetComponent<ItemDropBehaviour>();
        if (!target)
            return; // another collider: nothing changes
        m_itemDropBehaviour.Reset(target);
        if (m_canDrop)
            return; // locked onto the right target until the pointer crosses empty space
        if (Object().Name() == hitObject.Name()) {
            m_canDrop = true;
            m_droppableGO.Reset(target->GetDroppedItem());
            target->ScaleUpWithCorrectPlace();
        } else if (!m_incorrectScaleup) {
            // OnDrag runs repeatedly over the same target, so the flag set below keeps the
            // feedback from restarting on each call.
            target->ScaleUpWithInCorrectPlace();
            m_incorrectScaleup = true;
        }
        // Arms the branch below, which then undoes the feedback once when the ray hits nothing and
        // not on every later call over empty space.
        m_canScaleDown = true;
    } else if (m_canScaleDown) {
        m_canScaleDown = false;
        m_canDrop = false;
        m_incorrectScaleup = false;
        if (ItemDropBehaviour* target = m_itemDropBehaviour.Get())
            StopAndScaleDown(*target);
        SetActive(m_droppableGO, false);
    }
}

void ItemDragHandler::OnDrop(PointerEventData&) {
    ItemDropBehaviour* target = m_itemDropBehaviour.Get();
    if (m_canDrop && target) {
        Log::Info("droped me :)");
        target->Object().SetActive(false);
        // Targets form a chain: dropping on one reveals the next. A target without a successor
        // ends the chain, and the parent's sound plays after that target's delay.
        if (SceneObject* next = target->GetNextDropPlaceHolder()) {
            next->SetActive(true);
        } else if (SceneObject* parent = Object().Parent()) {
            if (AudioSource* done = parent->GetComponent<AudioSource>()) {
                done->PlayDelayed(target->audioPlayDelay);
                Log::Info("well done");
            }
        }
    } else if (target) {
        target->ScaleDownToOriginal();
    }
}

// On a right drop the card gives way to the target's dropped item; otherwise it returns to rest
// and the last target touched, if there was one, shrinks back.
void ItemDragHandler::OnEndDrag(PointerEventData&) {
    if (m_canDrop) {
        Object().SetActive(false);
        SetActive(m_droppableGO, true);
    } else {
        GetTransform().SetLocalPosition(Vector3::Zero());
        if (ItemDropBehaviour* target = m_itemDropBehaviour.Get())
            StopAndScaleDown(*target);
    }
    SetActive(itemName, false);
}

// Stops first, so the return to the original size does not compete with scaling still under way.
void ItemDragHandler::StopAndScaleDown(ItemDropBehaviour& target) {
    target.StopScaling();
    Log::Info("scaling down stop all coroutine");
    target.ScaleDownToOriginal();
}

// The card's state is per drag; its key is its object name.
void ItemDragHandler::Describe(TypeBuilder<ItemDragHandler>&) {}

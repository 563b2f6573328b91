/*
 * Makes the drag and placement behaviours known to the registry, each under a string equal to its
 * class name.
 */
#include "challenge/DragAndDropRegistration.h"

#include "challenge/DragEventManager.h"
#include "challenge/DragToCategory.h"
#include "challenge/GenericCollisionDetection.h"
#include "challenge/ItemDragHandler.h"
#include "challenge/ItemDropBehaviour.h"
#include "challenge/ObjectMoveToTarget.h"
#include "challenge/SymmetryChallenge.h"
#include "challenge/TouchDragRigidbody.h"
#include "platform/engine/registry/Registry.h"

// Registers types only and creates no instance of them. Each template argument needs its full
// header above, and the string must be kept in step by hand when a class is added.
void RegisterDragAndDropTypes(Registry& registry) {
    registry.Describe<ItemDragHandler>("ItemDragHandler");
    registry.Describe<SymmetryChallenge>("SymmetryChallenge");
    registry.Describe<ItemDropBehaviour>("ItemDropBehaviour");
    registry.Describe<DragEventManager>("DragEventManager");
    registry.Describe<DragToCategory>("DragToCategory");
    registry.Describe<GenericCollisionDetection>("GenericCollisionDetection");
    registry.Describe<ObjectMoveToTarget>("ObjectMoveToTarget");
    registry.Describe<TouchDragRigidbody>("TouchDragRigidbody");
}

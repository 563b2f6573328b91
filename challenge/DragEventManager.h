#pragma once

#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/math/Vector3.h"
#include "platform/engine/ui/EventHandlers.h"

template <class T> class TypeBuilder;

class SceneObject;

// A 3D object the pointer drags at the depth it was pressed at. Released inside a trigger
// zone, it shows `_enableGO`, hides `_disableGO` and shows the zone's first child; released
// elsewhere it stays where it was let go. Trigger contacts need a (kinematic) rigid body on
// this object, since two still colliders never touch.
class DragEventManager : public Behaviour,
                         public IPointerDownHandler,
                         public IDragHandler,
                         public IPointerUpHandler {
  public:
    static void Describe(TypeBuilder<DragEventManager>& b);

    std::vector<Ref<SceneObject>> _enableGO;
    std::vector<Ref<SceneObject>> _disableGO;

    // State.
    Vector3 startPos; // the object's screen position at the press (z: depth)
    Vector3 dist;     // the object's world position minus the pointer's world point
    bool _isDroppable = false;
    Ref<SceneObject> _triggeredObject;

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
    void OnPointerDown(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
};

#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/ui/EventHandlers.h"

template <class T> class TypeBuilder;

class ItemDropBehaviour;
class SceneObject;

// A flat answer card in a screen-space canvas that the user drags over the 3D scene onto its
// target: the target whose object name equals the card's. Released over it, the card and the
// target go and the target's placed item appears; released elsewhere, the card returns to its
// slot (its parent).
class ItemDragHandler : public Behaviour,
                        public IBeginDragHandler,
                        public IDragHandler,
                        public IDropHandler,
                        public IEndDragHandler {
  public:
    static void Describe(TypeBuilder<ItemDragHandler>& b);

    static constexpr float kRayLength = 10; // world units

    bool m_canDrop = false;          // over its right target
    bool m_incorrectScaleup = false; // wrong-target feedback given during this drag
    bool m_canScaleDown = false;     // a target reacted during this drag
    Ref<SceneObject> m_droppableGO;
    Ref<ItemDropBehaviour> m_itemDropBehaviour; // the last target under the pointer
    Ref<SceneObject> itemName;                  // the card's first child, shown while dragging

    void OnEnable() override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnDrop(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;

  private:
    void StopAndScaleDown(ItemDropBehaviour& target);
};

/*
 * Runs the card's own end of drag first, then swaps the parts if m_canDrop still holds.
 */
#include "challenge/SymmetryChallenge.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/registry/TypeBuilder.h"

void SymmetryChallenge::OnEndDrag(PointerEventData& eventData) {
    ItemDragHandler::OnEndDrag(eventData);
    if (!m_canDrop)
        return;
    for (const Ref<SceneObject>& part : _disableParts)
        SetActive(part, false);
    // Enabling comes second, so a part named in both lists ends up shown.
    for (const Ref<SceneObject>& part : _enableParts)
        SetActive(part, true);
}

void SymmetryChallenge::Describe(TypeBuilder<SymmetryChallenge>& b) {
    b.ARCLASS_FIELD(SymmetryChallenge, _disableParts).ARCLASS_FIELD(SymmetryChallenge, _enableParts);
}

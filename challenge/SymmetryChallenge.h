#pragma once

#include <vector>

#include "challenge/ItemDragHandler.h"

// An answer card that also swaps model parts once it has been placed right: the parts of
// `_disableParts` go, those of `_enableParts` appear.
class SymmetryChallenge : public ItemDragHandler {
  public:
    static void Describe(TypeBuilder<SymmetryChallenge>& b);

    std::vector<Ref<SceneObject>> _disableParts;
    std::vector<Ref<SceneObject>> _enableParts;

    // Begin drag, drag and drop are the card's own.
    void OnEndDrag(PointerEventData& eventData) override;
};

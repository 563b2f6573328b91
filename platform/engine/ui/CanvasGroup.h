#pragma once

#include "platform/engine/Behaviour.h"

template <class T> class TypeBuilder;

class SceneObject;

// Fades and locks a UI subtree: the alphas of the groups above an object
// multiply and their interactable and blocksRaycasts flags combine with "and",
// up to and including the first group that ignores its parents' groups.
class CanvasGroup : public Behaviour {
  public:
    static void Describe(TypeBuilder<CanvasGroup>& b);

    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    static float EffectiveAlpha(const SceneObject& object);
    static bool EffectiveInteractable(const SceneObject& object);
    static bool EffectiveBlocksRaycasts(const SceneObject& object);
};

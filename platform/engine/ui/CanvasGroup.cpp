/*
 * Combines the canvas groups on an object and its ancestors into one alpha, interactable flag and
 * raycast flag. The three queries share one upward walk and differ in how they combine; with no
 * enabled group they return 1 or true.
 */
#include "platform/engine/ui/CanvasGroup.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/registry/TypeBuilder.h"

namespace {
// Visits the enabled groups that govern `object`, nearest first; stops when
// `visit` returns false or after a group that ignores its parents.
template <class F> void ForEachGroup(const SceneObject& object, F visit) {
    for (const SceneObject* o = &object; o; o = o->Parent()) {
        for (CanvasGroup* group : o->GetComponents<CanvasGroup>()) {
            if (!group->Enabled())
                continue;
            // Returns at once, so further groups on the same object are skipped as well as the
            // parents.
            if (!visit(*group) || group->ignoreParentGroups)
                return;
        }
    }
}
} // namespace

float CanvasGroup::EffectiveAlpha(const SceneObject& object) {
    float alpha = 1;
    ForEachGroup(object, [&](CanvasGroup& g) {
        // Nested groups multiply: 0.5 inside 0.5 gives 0.25.
        alpha *= g.alpha;
        return true;
    });
    return alpha;
}

bool CanvasGroup::EffectiveInteractable(const SceneObject& object) {
    bool result = true;
    ForEachGroup(object, [&](CanvasGroup& g) {
        // Returning the flag ends the walk at the first false, so one blocking group is enough.
        result = g.interactable;
        return result;
    });
    return result;
}

bool CanvasGroup::EffectiveBlocksRaycasts(const SceneObject& object) {
    bool result = true;
    ForEachGroup(object, [&](CanvasGroup& g) {
        result = g.blocksRaycasts;
        return result;
    });
    return result;
}

void CanvasGroup::Describe(TypeBuilder<CanvasGroup>& b) {
    b.ARCLASS_FIELD(CanvasGroup, alpha)
        .ARCLASS_FIELD(CanvasGroup, interactable)
        .ARCLASS_FIELD(CanvasGroup, blocksRaycasts)
        .ARCLASS_FIELD(CanvasGroup, ignoreParentGroups);
}

/*
 * Turns a group's selection into an index by scanning the toggles in order and stopping at the
 * first that is on, so later ones do not matter.
 */
#include "menu/SelectedTogglePosition.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/ui/Toggle.h"
#include "platform/engine/ui/ToggleGroup.h"

int SelectedTogglePosition(const ToggleGroup& group) {
    std::vector<Toggle*> toggles = group.Object().GetComponentsInChildren<Toggle>(true);
    for (size_t i = 0; i < toggles.size(); ++i) {
        if (toggles[i]->IsOn())
            return static_cast<int>(i);
    }
    return 0;
}

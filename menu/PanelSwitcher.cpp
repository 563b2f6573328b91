/*
 * Switches the panel given as the argument on or off; a null panel, as from a binding left without
 * one, is ignored.
 */
#include "menu/PanelSwitcher.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/registry/TypeBuilder.h"

void PanelSwitcher::Show(SceneObject* panel) {
    if (panel)
        panel->SetActive(true);
}

void PanelSwitcher::Hide(SceneObject* panel) {
    if (panel)
        panel->SetActive(false);
}

void PanelSwitcher::Describe(TypeBuilder<PanelSwitcher>& b) {
    b.ARCLASS_OPERATION(PanelSwitcher, Show).ARCLASS_OPERATION(PanelSwitcher, Hide);
}

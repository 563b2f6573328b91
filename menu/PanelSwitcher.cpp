#include "menu/PanelSwitcher.h"

#include "platform/engine/SceneObject.h"

void PanelSwitcher::Show(SceneObject* panel) {
    if (panel)
        panel->SetActive(true);
}

void PanelSwitcher::Hide(SceneObject* panel) {
    if (panel)
        panel->SetActive(false);
}

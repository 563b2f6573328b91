/*
 * Stores the chosen viewing mode at once, then shows the menu's loader for one second before
 * hiding it together with the mode panel.
 */
#include "viewing/ContentViewMode.h"

#include "core/AppLocalDBManager.h"
#include "menu/MenuFormManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"

void ContentViewMode::SetContentMode(bool isAr) {
    Log::Info(isAr ? "AR mode" : "3D mode");
    AppLocalDBManager::ContentViewModeAR(isAr);
    StartTask(ClosePanel());
}

Task ContentViewMode::ClosePanel() {
    if (MenuFormManager* menu = MenuFormManager::Instance.Get())
        SetActive(menu->circularLoaderGO, true);
    co_await WaitSeconds(1);
    // Looked up again because the menu may have gone during the wait, and a pointer kept from
    // before would dangle.
    if (MenuFormManager* menu = MenuFormManager::Instance.Get()) {
        SetActive(menu->ar3dModePanel, false);
        SetActive(menu->circularLoaderGO, false);
    }
}

void ContentViewMode::Describe(TypeBuilder<ContentViewMode>& b) {
    b.ARCLASS_OPERATION(ContentViewMode, SetContentMode);
}

/*
 * Gives menu code static access to the scene's notice: Awake records the live behaviour, and Show
 * and Showing go through that reference, so before Awake they find nothing and Showing answers
 * false.
 */
#include "catalogue/OfflineNotice.h"

#include "platform/engine/SceneObject.h"

void OfflineNotice::Awake() {
    Instance = this;
}

void OfflineNotice::Show(bool offline) {
    OfflineNotice* notice = Instance.Get();
    if (SceneObject* shown = notice ? notice->bar.Get() : nullptr)
        shown->SetActive(offline);
}

bool OfflineNotice::Showing() {
    OfflineNotice* notice = Instance.Get();
    SceneObject* shown = notice ? notice->bar.Get() : nullptr;
    return shown && shown->ActiveSelf();
}

void OfflineNotice::Describe(TypeBuilder<OfflineNotice>& b) {
    b.ARCLASS_FIELD(OfflineNotice, bar);
}

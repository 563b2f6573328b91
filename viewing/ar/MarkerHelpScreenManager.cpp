/*
 * A static flag lets only the first Start in the process activate the help object.
 */
#include "viewing/ar/MarkerHelpScreenManager.h"

#include "platform/engine/SceneObject.h"

void MarkerHelpScreenManager::Start() {
    if (_isMarkerDisplay)
        return;
    if (SceneObject* help = _helpMarker.Get())
        help->SetActive(true);
    // Set even when _helpMarker is unset.
    _isMarkerDisplay = true;
}

void MarkerHelpScreenManager::Describe(TypeBuilder<MarkerHelpScreenManager>& b) {
    b.ARCLASS_FIELD(MarkerHelpScreenManager, _helpMarker);
}

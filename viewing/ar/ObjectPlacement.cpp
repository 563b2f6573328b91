/*
 * Looks up the indicator once at Start and then answers two kinds of call. Home hands the viewing
 * time to UpdateUserViews, and the pointer test asks the current event system for hits at the
 * mouse position.
 */
#include "viewing/ar/ObjectPlacement.h"

#include "catalogue/UpdateUserViews.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/ui/EventSystem.h"
#include "viewing/ar/PlacementIndicator.h"

void ObjectPlacement::Start() {
    // Overwrites an indicator that was set before Start.
    placementIndicator = Object().GetScene().FindObjectOfType<PlacementIndicator>(true);
}

void ObjectPlacement::Home() {
    UpdateUserViews* views = _updateUserViews.Get();
    if (!views) {
        Log::Error("UpdateUserView reference can not be null");
        return;
    }
    views->SubmitContentViewTime();
}

bool ObjectPlacement::IsPointerOverUIObject() const {
    EventSystem* events = EventSystem::Current();
    // Without a current event system the answer is false, as if no interface lay under the
    // pointer.
    return events && !events->RaycastAll(Input::MousePosition()).empty();
}

void ObjectPlacement::Describe(TypeBuilder<ObjectPlacement>& b) {
    b.ARCLASS_FIELD(ObjectPlacement, objectToSpwan)
        .ARCLASS_FIELD(ObjectPlacement, placementIndicator)
        .ARCLASS_FIELD(ObjectPlacement, _updateUserViews)
        .ARCLASS_OPERATION(ObjectPlacement, Home);
}

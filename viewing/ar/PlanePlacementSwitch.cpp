/*
 * Decides once, in Awake, from the device platform in the active settings, whether the plane
 * placement group is active.
 */
#include "viewing/ar/PlanePlacementSwitch.h"

#include "core/ActiveSettings.h"
#include "core/DevicePlatform.h"
#include "platform/engine/SceneObject.h"

void PlanePlacementSwitch::Awake() {
    const auto platform = DevicePlatformFromName(ActiveSettings::Current().devicePlatform);
    const bool planes = platform == DevicePlatform::ARCore || platform == DevicePlatform::ARKit;
    // Other platforms switch the group off, even if it was active before.
    if (SceneObject* group = planePlacement.Get())
        group->SetActive(planes);
}

void PlanePlacementSwitch::Describe(TypeBuilder<PlanePlacementSwitch>& b) {
    b.ARCLASS_FIELD(PlanePlacementSwitch, planePlacement);
}

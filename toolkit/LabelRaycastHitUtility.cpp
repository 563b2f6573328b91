/*
 * Casts one ray from the camera per physics step and turns the object hit and its distance into
 * label actions. For the marker, _showLabel and _hideLabel record which side of the distance was
 * handled last, so each crossing presses a button once. The check for a part's own labels follows
 * and depends on _hideLabel, so it stays idle until the far side has been handled. All labels are
 * switched through the buttons' click events, so the listeners there do the work.
 */
#include "toolkit/LabelRaycastHitUtility.h"

#include <sstream>

#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/components/Camera.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/ui/Button.h"
#include "toolkit/UIAnimationController.h"
#include "toolkit/UtilityContent.h"

namespace {
constexpr const char* kMarkerName = "CollisionDetectionLayer";

std::string Distance(float d) {
    std::ostringstream out;
    out << d;
    return out.str();
}
} // namespace

void LabelRaycastHitUtility::SetHotspotColliders(bool enabled) {
    for (const Ref<SceneObject>& hotspot : hotspots) {
        if (!hotspot)
            continue;
        if (Collider* collider = hotspot->GetComponent<Collider>())
            collider->SetEnabled(enabled);
    }
}

void LabelRaycastHitUtility::Press(SceneObject* button) {
    // Null stands for a missing controller as well as an unset button, so callers need not tell
    // them apart.
    if (!button)
        return;
    if (Button* b = button->GetComponent<Button>())
        b->onClick.Invoke();
}

void LabelRaycastHitUtility::FixedUpdate() {
    Camera* camera = UtilityContent::GetCamera();
    if (!camera)
        return;
    const Transform& eye = camera->GetTransform();
    RaycastHit hit;
    if (!Physics::Raycast(eye.Position(), eye.Forward(), hit))
        return; // nothing in view: every flag keeps its value
    UIAnimationController* labels = _uIAnimationController.Get();
    SceneObject& seen = hit.collider->Object();
    if (seen.Name() == kMarkerName) {
        // The limit itself counts as far: with a distance of 1, a hit at 0.99 opens the labels and
        // one at 1 closes them.
        if (hit.distance < _hitDetectionDistance) {
            // Both flags start false, so the first marker hit acts whether it is near or far.
            if (!_showLabel) {
                SetHotspotColliders(false);
                Press(labels ? labels->OnBtn() : nullptr);
                _showLabel = true;
                _hideLabel = false;
            }
            Log::Info("Show labels at distance " + Distance(hit.distance));
        } else {
            if (!_hideLabel) {
                Press(labels ? labels->OffBtn() : nullptr);
                _showLabel = false;
                _hideLabel = true;
                // Lets a part open its own labels again after all labels were closed.
                _showIndividualLabel = false;
                SetHotspotColliders(true);
            }
            Log::Info("Hide labels at distance " + Distance(hit.distance));
        }
    }
    Transform* parent = seen.GetTransform().Parent();
    // Only the direct parent is asked; a controller on the hit object itself or higher up does not
    // count.
    UIAnimationController* own = parent ? parent->Object().GetComponent<UIAnimationController>() : nullptr;
    if (_hideLabel && own) {
        if (!_showIndividualLabel) {
            own->IndividualLerpUpScheduled();
            _showIndividualLabel = true;
        }
    } else {
        // Allows the next individual opening once the ray hits something whose parent has no
        // controller, or while _hideLabel is false. A ray that hits nothing returns earlier and
        // leaves the flag set.
        _showIndividualLabel = false;
    }
}

void LabelRaycastHitUtility::Describe(TypeBuilder<LabelRaycastHitUtility>& b) {
    b.ARCLASS_FIELD(LabelRaycastHitUtility, _uIAnimationController)
        .ARCLASS_FIELD(LabelRaycastHitUtility, hotspots)
        .ARCLASS_FIELD(LabelRaycastHitUtility, _hitDetectionDistance);
}

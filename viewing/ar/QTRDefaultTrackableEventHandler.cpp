/*
 * Registers with the ImageTargetBehaviour on its own object at Start and turns each reported
 * status change into showing or hiding the renderers and canvases. The found and lost steps are
 * virtual, so a subclass can replace the reaction and keep the status handling. OnDestroy
 * withdraws the registration.
 */
#include "viewing/ar/QTRDefaultTrackableEventHandler.h"

#include "platform/ar/ImageTargetBehaviour.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/components/Renderer.h"
#include "platform/engine/ui/Canvas.h"

void QTRDefaultTrackableEventHandler::OnTrackableStateChanged(TrackingStatus previousStatus,
                                                              TrackingStatus newStatus) {
    m_PreviousStatus = previousStatus;
    m_NewStatus = newStatus;
    const std::string name = mTrackableBehaviour ? mTrackableBehaviour->TrackableName() : std::string();
    // EXTENDED_TRACKED counts as found, so a change from TRACKED to it keeps the content visible.
    if (newStatus == TrackingStatus::DETECTED || newStatus == TrackingStatus::TRACKED ||
        newStatus == TrackingStatus::EXTENDED_TRACKED) {
        Log::Info("Trackable " + name + " found");
        OnTrackingFound();
    } else if (previousStatus == TrackingStatus::TRACKED && newStatus == TrackingStatus::NO_POSE) {
        // Only a direct drop from TRACKED is logged: EXTENDED_TRACKED to NO_POSE hides the content
        // through the last branch instead.
        Log::Info("Trackable " + name + " lost");
        OnTrackingLost();
    } else {
        // Limited and every other change hide the content without a line.
        OnTrackingLost();
    }
}

void QTRDefaultTrackableEventHandler::Start() {
    mTrackableBehaviour = Object().GetComponent<ImageTargetBehaviour>();
    if (ImageTargetBehaviour* trackable = mTrackableBehaviour.Get())
        trackable->RegisterTrackableEventHandler(this);
}

void QTRDefaultTrackableEventHandler::OnDestroy() {
    // The target must not keep a pointer to a destroyed handler.
    if (ImageTargetBehaviour* trackable = mTrackableBehaviour.Get())
        trackable->UnregisterTrackableEventHandler(this);
}

void QTRDefaultTrackableEventHandler::OnTrackingFound() {
    SetShown(true);
}

void QTRDefaultTrackableEventHandler::OnTrackingLost() {
    SetShown(false);
}

void QTRDefaultTrackableEventHandler::SetShown(bool shown) {
    // Switches components rather than objects, so the objects' active state stays as it was.
    for (Renderer* renderer : Object().GetComponentsInChildren<Renderer>(true))
        renderer->SetEnabled(shown);
    for (Canvas* canvas : Object().GetComponentsInChildren<Canvas>(true))
        canvas->SetEnabled(shown);
}

void QTRDefaultTrackableEventHandler::Describe(TypeBuilder<QTRDefaultTrackableEventHandler>& b) {
    b.ARCLASS_FIELD(QTRDefaultTrackableEventHandler, mTrackableBehaviour);
}

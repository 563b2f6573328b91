/*
 * Reacts to an image target being found or lost. The behaviour registers itself with the target on
 * its own object; each status change then switches between the scanning overlay and the start
 * controls, and a find also moves the downloaded content under the anchor. Start fills
 * markerTrackableBehavior, which OnDestroy needs to unregister from the same target.
 */
#include "viewing/ar/ImageTargetMarkerScanner.h"

#include "catalogue/DownloadingAssetsBundleNew.h"
#include "platform/ar/ImageTargetBehaviour.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "toolkit/PinchZoomRotate.h"

void ImageTargetMarkerScanner::Start() {
    markerTrackableBehavior = Object().GetComponent<ImageTargetBehaviour>();
    if (ImageTargetBehaviour* trackable = markerTrackableBehavior.Get())
        trackable->RegisterTrackableEventHandler(this);
}

// The scanner keeps listening for its whole life; the trackable must not call it afterwards.
void ImageTargetMarkerScanner::OnDestroy() {
    if (ImageTargetBehaviour* trackable = markerTrackableBehavior.Get())
        trackable->UnregisterTrackableEventHandler(this);
}

void ImageTargetMarkerScanner::OnTrackableStateChanged(TrackingStatus, TrackingStatus newStatus) {
    // EXTENDED_TRACKED counts as found: the target itself may be out of view while its pose is
    // still estimated, so the overlay stays hidden.
    const bool found = newStatus == TrackingStatus::DETECTED || newStatus == TrackingStatus::TRACKED ||
                       newStatus == TrackingStatus::EXTENDED_TRACKED;
    if (found) {
        if (SceneObject* overlay = scanner.Get())
            overlay->SetActive(false);
        if (SceneObject* controls = start.Get(); controls && !controls->ActiveSelf())
            controls->SetActive(true);
        Log::Info("Found marker");
        // This runs on every found status, not just the first, so a downloader that was missing
        // then is attached at a later one.
        SetDownloadedContentParent();
    } else if (SceneObject* overlay = scanner.Get()) {
        overlay->SetActive(true);
        if (SceneObject* controls = start.Get())
            controls->SetActive(false);
    }
}

void ImageTargetMarkerScanner::SetDownloadedContentParent() {
    SceneObject* anchor = m_environment.Get();
    auto* downloader = Object().GetScene().FindObjectOfType<DownloadingAssetsBundleNew>(true);
    if (!anchor || !downloader)
        return;
    // The downloader's whole object is moved, and what hangs under it goes along.
    downloader->Object().GetTransform().SetParent(&anchor->GetTransform(), true);
    // The pinch scales the anchor, so the model keeps its own scale relative to the target.
    if (auto* pinch = Object().GetScene().FindObjectOfType<PinchZoomRotate>(true))
        pinch->ScaledTransform(anchor);
}

void ImageTargetMarkerScanner::Describe(TypeBuilder<ImageTargetMarkerScanner>& b) {
    b.ARCLASS_FIELD(ImageTargetMarkerScanner, scanner)
        .ARCLASS_FIELD(ImageTargetMarkerScanner, start)
        .ARCLASS_FIELD(ImageTargetMarkerScanner, m_environment)
        .ARCLASS_FIELD(ImageTargetMarkerScanner, markerTrackableBehavior);
}

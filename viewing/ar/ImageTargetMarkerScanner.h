#pragma once

#include "catalogue/MarkerScanner.h"
#include "platform/ar/TrackableEventHandler.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/registry/TypeBuilder.h"

class ImageTargetBehaviour;
class SceneObject;

// The scan overlay and start controls of an image target, and the anchor that the
// downloaded model moves into once the target is seen. Starts disabled; the downloader
// enables it once the model exists.
class ImageTargetMarkerScanner : public Behaviour, public ITrackableEventHandler, public MarkerScanner {
  public:
    Ref<SceneObject> scanner; // shown while no target is seen; may be unset
    Ref<SceneObject> start;   // shown once the marker is seen
    Ref<SceneObject> m_environment;
    Ref<ImageTargetBehaviour> markerTrackableBehavior; // on this object, found at the first frame

    static void Describe(TypeBuilder<ImageTargetMarkerScanner>& b);

    void Start() override;
    void OnDestroy() override;
    void OnTrackableStateChanged(TrackingStatus previousStatus, TrackingStatus newStatus) override;
    void EnableScanner() override { SetEnabled(true); }

  private:
    void SetDownloadedContentParent();
};

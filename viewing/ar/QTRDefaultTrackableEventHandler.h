#pragma once

#include "platform/ar/TrackableEventHandler.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/registry/TypeBuilder.h"

class ImageTargetBehaviour;

// Shows what lies below an image target while the target is found and hides it while it
// is lost.
class QTRDefaultTrackableEventHandler : public Behaviour, public ITrackableEventHandler {
  public:
    Ref<ImageTargetBehaviour> mTrackableBehaviour; // on this object, found at the first frame
    TrackingStatus m_PreviousStatus = TrackingStatus::NO_POSE;
    TrackingStatus m_NewStatus = TrackingStatus::NO_POSE;

    static void Describe(TypeBuilder<QTRDefaultTrackableEventHandler>& b);

    void OnTrackableStateChanged(TrackingStatus previousStatus, TrackingStatus newStatus) override;
    void Start() override;
    void OnDestroy() override;
    virtual void OnTrackingFound();
    virtual void OnTrackingLost();

  private:
    void SetShown(bool shown);
};

#pragma once

#include "platform/ar/TrackingStatus.h"

// Told of every status change of the trackable it is registered with.
class ITrackableEventHandler {
  public:
    virtual void OnTrackableStateChanged(TrackingStatus previousStatus, TrackingStatus newStatus) = 0;

  protected:
    ~ITrackableEventHandler() = default;
};

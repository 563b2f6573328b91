#pragma once

#include <string>
#include <vector>

#include "platform/ar/TrackingStatus.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/registry/TypeBuilder.h"

class ITrackableEventHandler;

// An image target of the AR scene: the AR session places this object where the target
// is seen and reports its status to the handlers registered with it.
class ImageTargetBehaviour : public Behaviour {
  public:
    // The target of the open module's bundle to follow; empty: its first target.
    std::string targetName;
    // The printed width in scene units: the scene's scale of the real picture.
    float sceneWidth = 1;

    static void Describe(TypeBuilder<ImageTargetBehaviour>& b);

    // The target followed: `targetName`, or the module's first target once known.
    const std::string& TrackableName() const { return resolvedName_.empty() ? targetName : resolvedName_; }
    void ResolveName(std::string name) { resolvedName_ = std::move(name); }
    TrackingStatus CurrentStatus() const { return status_; }

    // A handler is told of changes from its registration on, and at once of a target already
    // seen (as a change from no pose); it unregisters before it goes.
    void RegisterTrackableEventHandler(ITrackableEventHandler* handler);
    void UnregisterTrackableEventHandler(ITrackableEventHandler* handler);
    // A change of status tells every registered handler the previous and the new one.
    void SetStatus(TrackingStatus status);

  private:
    std::string resolvedName_;
    TrackingStatus status_ = TrackingStatus::NO_POSE;
    std::vector<ITrackableEventHandler*> handlers_;
};

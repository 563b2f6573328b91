#include "platform/ar/ImageTargetBehaviour.h"

#include <algorithm>

#include "platform/ar/TrackableEventHandler.h"

void ImageTargetBehaviour::RegisterTrackableEventHandler(ITrackableEventHandler* handler) {
    if (std::find(handlers_.begin(), handlers_.end(), handler) != handlers_.end())
        return;
    handlers_.push_back(handler);
    // A handler that starts while the target is already in view (the marker scanner, enabled
    // once the download ends) hears of it at once, or the model would wait for the next change.
    if (status_ != TrackingStatus::NO_POSE)
        handler->OnTrackableStateChanged(TrackingStatus::NO_POSE, status_);
}

void ImageTargetBehaviour::UnregisterTrackableEventHandler(ITrackableEventHandler* handler) {
    std::erase(handlers_, handler);
}

void ImageTargetBehaviour::SetStatus(TrackingStatus status) {
    if (status == status_)
        return;
    const TrackingStatus previous = status_;
    status_ = status;
    // A handler may register or unregister others while it is told.
    const std::vector<ITrackableEventHandler*> told = handlers_;
    for (ITrackableEventHandler* handler : told) {
        if (std::find(handlers_.begin(), handlers_.end(), handler) != handlers_.end())
            handler->OnTrackableStateChanged(previous, status);
    }
}

void ImageTargetBehaviour::Describe(TypeBuilder<ImageTargetBehaviour>& b) {
    b.ARCLASS_FIELD(ImageTargetBehaviour, targetName).ARCLASS_FIELD(ImageTargetBehaviour, sceneWidth);
}

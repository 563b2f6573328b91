/*
 * Each call steps status_ on from its previous value, so Observe is to be called once per
 * processed frame, with times in seconds from one clock.
 */
#include "platform/ar/TrackingStateMachine.h"

TrackingStatus TrackingStateMachine::Observe(const Observation& seen, double time) {
    using enum TrackingStatus;
    if (seen.posed) {
        if (seen.weak) {
            status_ = LIMITED;
        } else if (status_ == NO_POSE) {
            status_ = DETECTED;
        } else {
            status_ = TRACKED;
        }
        return status_;
    }
    switch (status_) {
    case DETECTED:
    case TRACKED:
    case LIMITED:
        // A weak last pose is not extended: LIMITED drops to NO_POSE even at the border.
        if (seen.nearBorder && status_ != LIMITED) {
            status_ = EXTENDED_TRACKED;
            lostSince_ = time;
        } else {
            status_ = NO_POSE;
        }
        break;
    case EXTENDED_TRACKED:
        if (time - lostSince_ >= extendedSeconds_)
            status_ = NO_POSE;
        break;
    case NO_POSE:
        break;
    }
    return status_;
}

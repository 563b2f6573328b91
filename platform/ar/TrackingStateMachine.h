#pragma once

#include "platform/ar/TrackingStatus.h"

// Turns what the tracker saw of one target in each processed frame into its status:
// the first pose after none is detected, a steady one tracked, a weak one limited; a
// target that leaves over the picture's edge stays extended tracked for a while, one
// that vanishes inside the picture (covered, taken away) has no pose at once.
class TrackingStateMachine {
  public:
    struct Observation {
        bool posed = false;      // a pose was found in this frame
        bool weak = false;       // ... from few points
        bool nearBorder = false; // the last pose reached the picture's edge
    };

    explicit TrackingStateMachine(double extendedSeconds = 1.0) : extendedSeconds_(extendedSeconds) {}

    TrackingStatus Observe(const Observation& seen, double time);
    TrackingStatus Status() const { return status_; }

  private:
    double extendedSeconds_;
    TrackingStatus status_ = TrackingStatus::NO_POSE;
    double lostSince_ = 0;
};

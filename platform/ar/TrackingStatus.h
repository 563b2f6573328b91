#pragma once

// The tracking state of one image target, in the order the handlers compare them.
enum class TrackingStatus {
    NO_POSE = 0,
    LIMITED = 1,
    DETECTED = 2,
    TRACKED = 3,
    EXTENDED_TRACKED = 4,
};

const char* TrackingStatusName(TrackingStatus status);

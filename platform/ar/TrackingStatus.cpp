/*
 * Gives each status its enumerator's spelling as a string literal, which callers must not free; a
 * value outside the enum gives "?".
 */
#include "platform/ar/TrackingStatus.h"

const char* TrackingStatusName(TrackingStatus status) {
    switch (status) {
    case TrackingStatus::NO_POSE:
        return "NO_POSE";
    case TrackingStatus::LIMITED:
        return "LIMITED";
    case TrackingStatus::DETECTED:
        return "DETECTED";
    case TrackingStatus::TRACKED:
        return "TRACKED";
    case TrackingStatus::EXTENDED_TRACKED:
        return "EXTENDED_TRACKED";
    }
    return "?";
}

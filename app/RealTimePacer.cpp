#include "app/RealTimePacer.h"

#include <thread>

RealTimePacer::RealTimePacer()
    : RealTimePacer(Clock::now, [](Clock::time_point at) { std::this_thread::sleep_until(at); }) {}

RealTimePacer::RealTimePacer(Now now, SleepUntil sleepUntil)
    : now_(std::move(now)), sleepUntil_(std::move(sleepUntil)) {}

void RealTimePacer::operator()(double simulatedSeconds) {
    const Clock::time_point now = now_();
    // Each frame is due as long after the anchor as simulated time has moved since it,
    // so that rounding does not add up over a long run.
    const Clock::time_point due =
        anchorWall_ + std::chrono::round<Clock::duration>(
                          std::chrono::duration<double>(simulatedSeconds - anchorSimulated_));
    if (started_ && now < due) {
        sleepUntil_(due);
        return;
    }
    started_ = true;
    anchorWall_ = now;
    anchorSimulated_ = simulatedSeconds;
}

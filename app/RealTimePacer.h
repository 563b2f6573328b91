#pragma once

#include <chrono>
#include <functional>

// Holds the automation driver's frames back so that simulated time runs no faster
// than the wall clock (--real-time): a script's `wait` then also gives a real
// server's answers time to arrive. Lateness is not banked: after a slow frame or a
// pause between commands, the next frames are paced from now, not hurried.
class RealTimePacer {
  public:
    using Clock = std::chrono::steady_clock;
    using Now = std::function<Clock::time_point()>;
    using SleepUntil = std::function<void(Clock::time_point)>;

    RealTimePacer();
    // For tests: a clock and a sleep of their own.
    RealTimePacer(Now now, SleepUntil sleepUntil);

    // After a frame that brought simulated time to `simulatedSeconds`.
    void operator()(double simulatedSeconds);

  private:
    Now now_;
    SleepUntil sleepUntil_;
    bool started_ = false;
    // A frame on time is paced from here; a late one moves the anchor to itself.
    Clock::time_point anchorWall_{};
    double anchorSimulated_ = 0;
};

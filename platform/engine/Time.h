#pragma once

#include <chrono>
#include <cstdint>

// Supplies the length of each frame. Tests and the automation driver use a
// fixed step so that every timing rule is exact; windowed runs use real time.
class Clock {
  public:
    virtual ~Clock() = default;
    // Seconds since the previous frame.
    virtual double NextFrameDelta() = 0;
};

class FixedStepClock : public Clock {
  public:
    explicit FixedStepClock(double step) : step_(step) {}
    double NextFrameDelta() override { return step_; }
    double Step() const { return step_; }

  private:
    double step_;
};

class RealClock : public Clock {
  public:
    double NextFrameDelta() override;

  private:
    std::chrono::steady_clock::time_point last_{};
    bool started_ = false;
};

// Frame time as behaviours read it. Inside a physics step DeltaTime() is the fixed step.
class Time {
  public:
    static float DeltaTime();
    static float UnscaledDeltaTime();
    // Scaled seconds since start, at the start of this frame.
    static double Now();
    static double UnscaledNow();
    static float TimeScale();
    static void SetTimeScale(float scale);
    static float FixedDeltaTime();
    static uint64_t FrameCount();
    static double RealtimeSinceStartup();
};

struct TimeState {
    static constexpr double kFixedStep = 0.02;
    // A long stall (a debugger, a slow load) is not replayed as many physics steps.
    static constexpr double kMaxDelta = 1.0 / 3.0;
    double deltaTime = 0;
    double unscaledDeltaTime = 0;
    double time = 0;
    double unscaledTime = 0;
    double timeScale = 1;
    double fixedAccumulator = 0;
    uint64_t frameCount = 0;
    bool inFixedStep = false;
};

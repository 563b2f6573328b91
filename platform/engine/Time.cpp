/*
 * Measures real frame lengths and gives behaviours static access to the engine's time state. The
 * getters read stored values, not the system clock.
 */
#include "platform/engine/Time.h"

#include "platform/engine/Engine.h"

double RealClock::NextFrameDelta() {
    auto now = std::chrono::steady_clock::now();
    // The first frame has no predecessor to measure from, so it lasts 0 seconds.
    if (!started_) {
        started_ = true;
        last_ = now;
        return 0;
    }
    double delta = std::chrono::duration<double>(now - last_).count();
    last_ = now;
    return delta;
}

namespace {
const TimeState& State() {
    return Engine::Current().TimeInfo();
}
} // namespace

float Time::DeltaTime() {
    const TimeState& t = State();
    // The same behaviour code thus sees 0.02 inside a physics step and the frame's own length
    // elsewhere.
    return static_cast<float>(t.inFixedStep ? TimeState::kFixedStep : t.deltaTime);
}
float Time::UnscaledDeltaTime() {
    return static_cast<float>(State().unscaledDeltaTime);
}
double Time::Now() {
    return State().time;
}
double Time::UnscaledNow() {
    return State().unscaledTime;
}
float Time::TimeScale() {
    return static_cast<float>(State().timeScale);
}
void Time::SetTimeScale(float scale) {
    // Negative scales become 0, so scaled time cannot be asked to run backwards.
    Engine::Current().TimeInfo().timeScale = scale < 0 ? 0 : scale;
}
float Time::FixedDeltaTime() {
    return static_cast<float>(TimeState::kFixedStep);
}
uint64_t Time::FrameCount() {
    return State().frameCount;
}
double Time::RealtimeSinceStartup() {
    return State().unscaledTime;
}

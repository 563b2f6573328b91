// Frame cost of the engine core: an empty frame, 10,000 behaviours with a
// per-frame call, and 10,000 tasks resumed once per frame.
#include <benchmark/benchmark.h>

#include "platform/engine/Engine.h"

namespace {

class Spinner : public Behaviour {
  public:
    // The only work in a call is reading the frame time and one float addition, so the measured
    // time is mostly what the engine spends reaching Update.
    float angle = 0;
    void Update() override { angle += Time::DeltaTime(); }
};

class Waiter : public Behaviour {
  public:
    int resumed = 0;
    Task Loop() {
        // The loop has no exit, so a started task never finishes and the number of waiting tasks
        // stays at `count` for the whole measurement.
        for (;;) {
            ++resumed;
            co_await NextFrame();
        }
    }
};

void EmptyFrame(benchmark::State& state) {
    Engine engine(std::make_unique<FixedStepClock>(1.0 / 60));
    for (auto _ : state)
        engine.Frame();
}
BENCHMARK(EmptyFrame);

void FrameWithBehaviours(benchmark::State& state) {
    Engine engine(std::make_unique<FixedStepClock>(1.0 / 60));
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i)
        engine.ActiveScene().CreateObject("o")->AddComponent<Spinner>();
    // One untimed frame first, so that work done once for new behaviours is not averaged into the
    // steady frames.
    engine.Frame();
    for (auto _ : state)
        engine.Frame();
    // Seconds per behaviour per frame (shown with an SI prefix: 11n = 11 ns).
    state.counters["per_call"] = benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate |
                                                               benchmark::Counter::kInvert);
}
BENCHMARK(FrameWithBehaviours)->Arg(10000)->Unit(benchmark::kMicrosecond);

void FrameResumingTasks(benchmark::State& state) {
    Engine engine(std::make_unique<FixedStepClock>(1.0 / 60));
    const int count = static_cast<int>(state.range(0));
    Waiter* owner = engine.ActiveScene().CreateObject("w")->AddComponent<Waiter>();
    // All tasks share one owner and its counter, which leaves resuming as the cost that grows with
    // `count`.
    for (int i = 0; i < count; ++i)
        owner->StartTask(owner->Loop());
    engine.Frame();
    for (auto _ : state)
        engine.Frame();
    // Inverting the rate gives time divided by tasks and iterations: a 200 us frame with 10,000
    // tasks shows 20n.
    state.counters["per_task"] = benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate |
                                                               benchmark::Counter::kInvert);
}
BENCHMARK(FrameResumingTasks)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace

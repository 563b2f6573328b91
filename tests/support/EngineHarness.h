#pragma once

#include <memory>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/http/HttpTransport.h"
#include "platform/http/RecordingHttpTransport.h"
#include "platform/store/MemoryPreferenceStore.h"

// What every behaviour test stands on: an engine on a fixed-step clock, an in-memory
// preference store and a recording transport installed for the test, and the log
// captured instead of printed. Subsystem fixtures extend it with their scenes.
struct EngineHarness {
    static constexpr double kStep = 0.02; // seconds a frame, unless a test picks its own

    MemoryPreferenceStore store;
    RecordingHttpTransport transport;
    CapturingLogSink logs;
    const double step;
    Engine engine;

    explicit EngineHarness(double frameStep = kStep)
        : step(frameStep), engine(std::make_unique<FixedStepClock>(frameStep)) {
        Log::SetConsoleEnabled(false);
        PreferenceStore::SetCurrent(&store);
        HttpTransport::SetCurrent(&transport);
    }
    ~EngineHarness() {
        HttpTransport::SetCurrent(nullptr);
        PreferenceStore::SetCurrent(nullptr);
    }
    EngineHarness(const EngineHarness&) = delete;
    EngineHarness& operator=(const EngineHarness&) = delete;

    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.Frame();
    }
    // Frames until `seconds` of simulated time have passed, to the nearest frame.
    void Seconds(double seconds) { Frames(static_cast<int>(seconds / step + 0.5)); }
};

#pragma once

#include <memory>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/http/HttpTransport.h"
#include "platform/http/RecordingHttpTransport.h"
#include "platform/store/MemoryPreferenceStore.h"

// A fixed-step engine (0.02 s a frame), an in-memory preference store and a recording
// transport, installed for one test.
struct CoreFixture {
    Engine engine{std::make_unique<FixedStepClock>(0.02)};
    MemoryPreferenceStore store;
    RecordingHttpTransport transport;
    CapturingLogSink logs;

    CoreFixture() {
        Log::SetConsoleEnabled(false);
        PreferenceStore::SetCurrent(&store);
        HttpTransport::SetCurrent(&transport);
    }
    ~CoreFixture() {
        HttpTransport::SetCurrent(nullptr);
        PreferenceStore::SetCurrent(nullptr);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.Frame();
    }
    // Frames until `seconds` of 0.02-second frames have passed.
    void Seconds(double seconds) { Frames(static_cast<int>(seconds / 0.02 + 0.5)); }
};

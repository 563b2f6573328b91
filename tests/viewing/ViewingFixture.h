/*
 * Sets up the engine and the process-wide services that the viewing tests run against, and offers
 * short helpers to build scene objects. The constructor installs the store, transport and settings
 * and registers the component types; after that a test moves time on in whole frames and answers
 * web requests by hand. Because the services are global, only one fixture should be alive at a
 * time.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/ActiveSettings.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/components/ComponentRegistration.h"
#include "platform/engine/registry/Registry.h"
#include "platform/engine/registry/SubtreeCloner.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/UiRegistration.h"
#include "platform/http/HttpTransport.h"
#include "platform/http/RecordingHttpTransport.h"
#include "platform/store/MemoryPreferenceStore.h"
#include "platform/timeline/TimelineRegistration.h"
#include "platform/video/VideoRegistration.h"
#include "viewing/ViewingRegistration.h"

// A fixed-step engine (0.02 s a frame), an in-memory store, a recording transport and
// the registered types, installed for one test.
struct ViewingFixture {
    static constexpr const char* kBase = "https://arclass.test/";
    static constexpr double kFrame = 0.02;

    MemoryPreferenceStore store;
    RecordingHttpTransport transport;
    CapturingLogSink logs;
    // Declared last, so it is destroyed first, while the store, transport and log sink above still
    // exist.
    Engine engine{std::make_unique<FixedStepClock>(kFrame)};

    ViewingFixture() {
        Log::SetConsoleEnabled(false);
        PreferenceStore::SetCurrent(&store);
        HttpTransport::SetCurrent(&transport);
        AppSettings settings = AppSettings::Defaults();
        settings.serverUrl = kBase;
        ActiveSettings::Set(settings);
        // The registry is global and each fixture registers again, so these calls must tolerate
        // being repeated within one process.
        RegisterUiTypes(Registry::Global());
        RegisterSceneComponentTypes(Registry::Global());
        RegisterVideoTypes(Registry::Global());
        RegisterTimelineTypes(Registry::Global());
        RegisterViewingTypes(Registry::Global());
        InstallSubtreeCloner(engine);
    }
    // The globals point to members of this object, so they are cleared before those members are
    // destroyed.
    ~ViewingFixture() {
        HttpTransport::SetCurrent(nullptr);
        PreferenceStore::SetCurrent(nullptr);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.Frame();
    }
    // Rounds to the nearest frame: 0.96 / 0.02 may come out just under 48, and a plain cast would
    // then lose a frame.
    void Seconds(double seconds) { Frames(static_cast<int>(seconds / kFrame + 0.5)); }
    Scene& SceneNow() { return engine.ActiveScene(); }

    // Pass false for `rect` to get an object without a RectTransform, as the tests do for logic
    // and model objects.
    SceneObject* Make(const std::string& name, SceneObject* parent = nullptr, bool rect = true) {
        SceneObject* o = SceneNow().CreateObject(name, parent);
        if (rect)
            o->AddComponent<RectTransform>();
        return o;
    }
    template <class T> T* MakeWith(const std::string& name, SceneObject* parent = nullptr) {
        return Make(name, parent)->AddComponent<T>();
    }
    SceneObject* Hidden(const std::string& name, SceneObject* parent = nullptr) {
        SceneObject* o = Make(name, parent);
        o->SetActive(false);
        return o;
    }
    // A button with an image and a text child.
    Button* MakeButton(const std::string& name, SceneObject* parent = nullptr) {
        SceneObject* o = Make(name, parent);
        o->AddComponent<Image>();
        MakeWith<Text>("Text", o);
        return o->AddComponent<Button>();
    }
    // The index counts requests from 0 in the order they were sent. The extra frame lets the
    // receiving code handle the answer before the test checks it. A failed assertion leaves only
    // this helper, and the test itself goes on.
    void Respond(std::size_t index, long status, const std::string& body) {
        ASSERT_TRUE(transport.Respond(index, status, body));
        Frames(1);
    }
};

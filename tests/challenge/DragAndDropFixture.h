/*
 * Gives drag and placement tests a small scene with physics, a camera, scripted pointer input and
 * logs of sounds and messages. A test turns an object's world position into a screen point with
 * OnScreen and feeds such points to Press, Glide and Release. The effects are then read from the
 * objects, from SoundLog or from the captured log lines.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/components/AudioBackend.h"
#include "platform/engine/components/AudioSource.h"
#include "platform/engine/components/Camera.h"
#include "platform/engine/physics/CameraPhysicsRaycaster.h"
#include "platform/physics/BulletPhysicsWorld.h"
#include "tests/platform/engine/ui/UiFixture.h"

// Notes each sound that starts, with the time it started, in hundredths of a second.
struct SoundLog : AudioBackend {
    std::vector<std::string> calls;
    void Play(const AudioSource&, const AudioClip& clip) override { Note("Play " + clip.name); }
    void PlayOneShot(const AudioSource&, const AudioClip& clip, float) override { Note("Once " + clip.name); }
    // The time is rounded to the nearest hundredth: 1.238 s gives 123.8 + 0.5, cut to 124, so the
    // entry ends in @124.
    void Note(const std::string& what) {
        calls.push_back(what + " @" + std::to_string(static_cast<int>(Time::Now() * 100 + 0.5)));
    }
    // Matches the start of an entry, which leaves the time out of the comparison. A short prefix
    // catches longer names too: "Play in" would count "Play intro".
    int Count(const std::string& prefix) const {
        return static_cast<int>(std::count_if(calls.begin(), calls.end(),
                                              [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
    }
};

// Only the name is set, as that is what SoundLog writes down.
inline std::shared_ptr<AudioClip> Clip(const std::string& name) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    return clip;
}

// An 800 × 600 screen with the event system, real physics and a main camera at z = -10
// looking along +z, which the event system casts into the colliders through.
struct DragAndDropFixture : ::testing::Test {
    // Declared first and so destroyed last: `world` and `sounds` go before the engine that was
    // given pointers to them.
    UiFixture ui;
    Scene& scene = ui.scene;
    BulletPhysicsWorld world;
    SoundLog sounds;
    CapturingLogSink logs;
    Camera* camera = nullptr;

    DragAndDropFixture() {
        Log::SetConsoleEnabled(false);
        ui.engine.SetPhysics(&world);
        AudioBackend::Install(&sounds);
        SceneObject* eye = scene.CreateObject("Main Camera");
        eye->SetTag("MainCamera");
        camera = eye->AddComponent<Camera>();
        eye->AddComponent<CameraPhysicsRaycaster>();
        eye->GetTransform().SetPosition({0, 0, -10});
    }
    // Detaches both pointers while their targets still exist, because the members are destroyed
    // after this body.
    ~DragAndDropFixture() override {
        AudioBackend::Install(nullptr);
        ui.engine.SetPhysics(nullptr);
    }

    // Projects the object's origin and drops the depth.
    Vector2 OnScreen(const SceneObject& o) const {
        Vector3 p = camera->WorldToScreenPoint(o.GetTransform().Position());
        return {p.x, p.y};
    }
    void Press(Vector2 p) { ui.Press(p); }
    void MoveTo(Vector2 p) { ui.MoveTo(p); }
    // The pointer moves to `to` in `steps` frames.
    void Glide(Vector2 from, Vector2 to, int steps = 5) {
        // Starts at 1, so `from` itself is not visited and the last step lands exactly on `to`.
        // Five steps use 0.2, 0.4, 0.6, 0.8 and 1.
        for (int i = 1; i <= steps; ++i)
            MoveTo(Vector2::Lerp(from, to, static_cast<float>(i) / static_cast<float>(steps)));
    }
    void Release() { ui.Release(); }
    void Frames(int n) { ui.Frames(n); }
    // Log lines that are exactly `text`.
    int Logged(const std::string& text) const {
        // The whole line has to match here, unlike the prefix match of SoundLog::Count.
        return static_cast<int>(
            std::count_if(logs.lines.begin(), logs.lines.end(),
                          [&](const CapturingLogSink::Line& l) { return l.text == text; }));
    }
};

#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/components/AudioBackend.h"
#include "platform/engine/components/AudioSource.h"
#include "platform/engine/physics/Physics.h"
#include "platform/physics/BulletPhysicsWorld.h"
#include "toolkit/UtilityContent.h"

// Records which clips the scene's sound effects play.
class RecordingAudio : public AudioBackend {
  public:
    void PlayOneShot(const AudioSource&, const AudioClip& clip, float) override {
        played.push_back(clip.name);
    }
    std::vector<std::string> played;
};

// A scene on the fixed 0.02 s clock (one physics step a frame) with the real physics world and a
// content utility whose clips are named after their index: "clip0" ... "clip3".
struct SpaceLessonScene {
    Engine engine{std::make_unique<FixedStepClock>(0.02)};
    BulletPhysicsWorld world;
    RecordingAudio audio;
    Scene& scene = engine.ActiveScene();
    UtilityContent* utility = nullptr;

    SpaceLessonScene() {
        engine.SetPhysics(&world);
        AudioBackend::Install(&audio);
        SceneObject* logic = scene.CreateObject("Logic");
        logic->AddComponent<AudioSource>()->playOnAwake = false;
        utility = logic->AddComponent<UtilityContent>();
        std::vector<std::shared_ptr<AudioClip>> clips;
        for (int i = 0; i < 4; ++i)
            clips.push_back(
                std::make_shared<AudioClip>(AudioClip{"clip" + std::to_string(i), 0.5f, nullptr}));
        utility->Clips(clips);
    }
    ~SpaceLessonScene() {
        AudioBackend::Install(nullptr);
        Physics::SetGravity({0, -9.81f, 0});
    }

    // Runs frames until `seconds` of simulated time have passed since the call.
    void Seconds(double seconds) {
        const int frames = static_cast<int>(seconds / 0.02 + 0.5);
        for (int i = 0; i < frames; ++i)
            engine.Frame();
    }
    // Runs frame by frame for up to `seconds`, until `done` holds; the simulated seconds it took,
    // or -1 when it never held.
    double SecondsUntil(const std::function<bool()>& done, double seconds) {
        const double start = Time::Now();
        const int frames = static_cast<int>(seconds / 0.02 + 0.5);
        for (int i = 0; i < frames; ++i) {
            engine.Frame();
            if (done())
                return Time::Now() - start;
        }
        return -1;
    }
};

// One scene a test; a test that needs several fresh scenes makes them one after the other.
struct SpaceLessonFixture : ::testing::Test, SpaceLessonScene {};

/*
 * Checks when an audio source counts as playing and which calls it passes to the backend. A
 * recording backend stamps calls with the frame time in hundredths of a second, and the fixed 0.1
 * s clock makes those stamps predictable, so whole call lists can be compared. The end of a clip
 * is told from its length and the time played, not reported by the backend.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/components/AudioBackend.h"
#include "platform/engine/components/AudioSource.h"

namespace {

// Records each call with the unscaled time of the frame it came in.
class RecordingAudioBackend : public AudioBackend {
  public:
    std::vector<std::string> calls;

    void Play(const AudioSource&, const AudioClip& clip) override { Note("Play " + clip.name); }
    void PlayOneShot(const AudioSource&, const AudioClip& clip, float volumeScale) override {
        // The scale is noted in percent, so 0.5 reads as 50.
        Note("OneShot " + clip.name + " " + std::to_string(static_cast<int>(volumeScale * 100)));
    }
    void Pause(const AudioSource&) override { Note("Pause"); }
    void UnPause(const AudioSource&) override { Note("UnPause"); }
    void Stop(const AudioSource&) override { Note("Stop"); }

  private:
    void Note(const std::string& call) {
        // Adding 0.5 before the cast rounds to nearest; a time held as slightly under 0.6 would
        // otherwise be noted as 59.
        calls.push_back(call + " @" + std::to_string(static_cast<int>(Time::UnscaledNow() * 100 + 0.5)));
    }
};

std::shared_ptr<AudioClip> Clip(const char* name, float length) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->length = length;
    return clip;
}

struct AudioFixture : ::testing::Test {
    RecordingAudioBackend backend;
    Engine engine{std::make_unique<FixedStepClock>(0.1)};
    SceneObject* object = engine.ActiveScene().CreateObject("speaker");
    AudioSource* source = nullptr;

    AudioFixture() {
        AudioBackend::Install(&backend);
        // Inactive while the source is set up, so that a test can change playOnAwake before
        // activation acts on it.
        object->SetActive(false);
        source = object->AddComponent<AudioSource>();
        source->clip = Clip("voice", 1.0f);
    }
    ~AudioFixture() override { AudioBackend::Install(nullptr); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.Frame();
    }
};

TEST_F(AudioFixture, PlayOnAwakeAndRunningOutByLength) {
    engine.Frame(); // t = 0.1
    object->SetActive(true);
    EXPECT_EQ(backend.calls, (std::vector<std::string>{"Play voice @10"}));
    EXPECT_TRUE(source->isPlaying());
    Frames(9); // t = 1.0: 0.9 s played
    EXPECT_TRUE(source->isPlaying());
    // The tenth frame since Play completes the 1.0 s of the clip.
    engine.Frame();
    EXPECT_FALSE(source->isPlaying());
    source->loop = true;
    source->Play();
    // 2 s is twice the clip's length, which a looping source plays straight through.
    Frames(20);
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioFixture, DelayedPlayPausesAndStops) {
    source->playOnAwake = false;
    object->SetActive(true);
    engine.Frame(); // t = 0.1
    // Due at 0.1 + 0.5 = 0.6, so the backend hears nothing until that frame.
    source->PlayDelayed(0.5f);
    EXPECT_TRUE(source->isPlaying()); // waiting counts as playing
    Frames(4);                        // t = 0.5
    EXPECT_TRUE(backend.calls.empty());
    engine.Frame(); // t = 0.6
    EXPECT_EQ(backend.calls, (std::vector<std::string>{"Play voice @60"}));
    source->Pause();
    EXPECT_FALSE(source->isPlaying());
    Frames(10); // paused time does not count against the clip
    source->UnPause();
    Frames(9); // 0.9 s played in all
    EXPECT_TRUE(source->isPlaying());
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(backend.calls,
              (std::vector<std::string>{"Play voice @60", "Pause @60", "UnPause @160", "Stop @250"}));
}

TEST_F(AudioFixture, OneShotsDisabledSourcesAndUnknownLengths) {
    source->playOnAwake = false;
    source->Play(); // inactive: silent
    EXPECT_FALSE(source->isPlaying());
    object->SetActive(true);
    source->PlayOneShot(Clip("tap", 0.3f), 0.5f);
    EXPECT_TRUE(source->isPlaying());
    Frames(3);
    EXPECT_FALSE(source->isPlaying());

    source->clip = Clip("music", 0); // length unknown: plays until stopped
    source->Play();
    Frames(100);
    EXPECT_TRUE(source->isPlaying());
    source->SetEnabled(false);
    EXPECT_FALSE(source->isPlaying());
    // The silent Play left no entry. Music starts after the three frames of tap and is stopped 100
    // frames later, at 0.3 + 10 = 10.3 s, by disabling the source.
    EXPECT_EQ(backend.calls, (std::vector<std::string>{"OneShot tap 50 @0", "Play music @30", "Stop @1030"}));
}

} // namespace

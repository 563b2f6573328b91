/*
 * Runs the SDL mixer backend on SDL's dummy driver, so the tests need no sound hardware. The
 * fixture writes a generated tone into a temporary folder, installs the backend for the engine and
 * gives the scene one audio source; tests play clips through it and count the channels that sound.
 * Clips come from files, from memory and from a module bundle, and a name that cannot be loaded
 * gives a silent clip and a log line. Streams are tested apart, because they follow the device's
 * real time and not the engine's fixed clock.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "platform/audio/SdlMixerAudioBackend.h"
#include "platform/bundles/AssetBundle.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/components/AudioSource.h"
#include "platform/engine/components/ComponentRegistration.h"
#include "platform/engine/registry/Registry.h"
#include "tests/platform/bundles/BundleFixture.h"

namespace {

// A mono 16-bit WAV of `seconds` of a 440 Hz tone.
std::vector<uint8_t> Wav(float seconds, int rate = 22050) {
    // Half a second at 22050 Hz gives 11025 frames of two bytes, so the data chunk holds 22050
    // bytes and the RIFF size field reads 22086.
    auto frames = static_cast<uint32_t>(seconds * static_cast<float>(rate));
    std::vector<uint8_t> out;
    // WAV numbers are little-endian. Shifting the bytes out one by one gives that order on any
    // machine.
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        for (int i = 0; i < 2; ++i)
            out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
    tag("RIFF");
    u32(36 + frames * 2);
    tag("WAVE");
    tag("fmt ");
    // The format chunk: 16 bytes long, PCM, one channel, the sample rate, the bytes per second,
    // two bytes per frame and 16 bits per sample. The bytes per second must be changed with the
    // channel count or sample width.
    u32(16);
    u16(1);
    u16(1);
    u32(static_cast<uint32_t>(rate));
    u32(static_cast<uint32_t>(rate * 2));
    u16(2);
    u16(16);
    tag("data");
    u32(frames * 2);
    for (uint32_t i = 0; i < frames; ++i) {
        // The cast goes through int16_t because turning a negative double straight into an
        // unsigned type is undefined. 8000 is about a quarter of full scale.
        u16(static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(i * 2 * M_PI * 440 / rate))));
    }
    return out;
}

// SDL keeps a few bytes of audio driver state until the process ends.
struct SdlAllocationsNotOurs {
#if defined(__SANITIZE_ADDRESS__)
    // The leak checker ignores what is allocated while this object lives. In other builds the
    // struct is empty.
    __lsan::ScopedDisabler disabler;
#endif
};

class AudioTest : public ::testing::Test {
  protected:
    // Declared first, so it is built before the engine and the backend and destroyed after them,
    // and covers what they allocate.
    SdlAllocationsNotOurs sdl;
    void SetUp() override {
        // The 0 keeps a driver that is already set in the environment; the dummy is only the
        // default.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        folder = std::filesystem::temp_directory_path() / ("arclass-audio-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        auto bytes = Wav(0.5f);
        std::ofstream(folder / "tone.wav", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        backend = std::make_unique<SdlMixerAudioBackend>(folder.string());
        // Install is given a bare pointer while the fixture keeps the ownership, so it must be
        // taken back before the backend is destroyed.
        AudioBackend::Install(backend.get());
        source = engine.ActiveScene().CreateObject("Speaker")->AddComponent<AudioSource>();
        // Cleared before the first frame, so that no channel is taken until a test asks for one.
        source->playOnAwake = false;
        engine.Frame();
    }
    void TearDown() override {
        // The order matters: the scene's sources go while their backend still exists, then the
        // pointer is withdrawn, then the backend is destroyed, and the folder it reads from goes
        // last.
        engine.ActiveScene().DiscardAll();
        AudioBackend::Install(nullptr);
        backend.reset();
        std::filesystem::remove_all(folder);
    }
    std::filesystem::path folder;
    // Each Frame moves the engine on by 0.02 s, however long it really takes.
    Engine engine{std::make_unique<FixedStepClock>(0.02)};
    std::unique_ptr<SdlMixerAudioBackend> backend;
    AudioSource* source = nullptr;
};

TEST_F(AudioTest, AClipLoadsByNameWithItsLengthAndPlaysStopsAndOverlaps) {
    ASSERT_TRUE(backend->HasDevice());
    auto clip = backend->LoadClip("tone");
    ASSERT_TRUE(clip->samples);
    EXPECT_NEAR(clip->length, 0.5f, 0.01f);
    EXPECT_EQ(backend->LoadClip("tone.wav")->samples != nullptr, true);
    // The same pointer and not just an equal clip, so repeated loads share one set of samples.
    EXPECT_EQ(backend->LoadClip("tone"), clip); // cached

    source->clip = clip;
    source->Play();
    EXPECT_EQ(backend->SoundingChannels(*source), 1);
    // Each one-shot takes a channel of its own beside the playing clip: 1 + 2 = 3. Nothing waits
    // between these checks, so the half second tone does not run out on the way.
    source->PlayOneShot(clip);
    source->PlayOneShot(clip);
    EXPECT_EQ(backend->SoundingChannels(*source), 3);
    source->Pause();
    source->UnPause();
    EXPECT_EQ(backend->SoundingChannels(*source), 3);
    source->Play(); // restarts the clip from the top, alone
    EXPECT_EQ(backend->SoundingChannels(*source), 1);
    source->Stop();
    EXPECT_EQ(backend->SoundingChannels(*source), 0);
}

TEST_F(AudioTest, DelayedPlayStartsAfterTheDelay) {
    source->clip = backend->LoadClip("tone");
    source->PlayDelayed(0.1f);
    // The delay takes no channel yet, so the count is 0 until frames run. 0.1 s is five steps of
    // the 0.02 s clock.
    EXPECT_EQ(backend->SoundingChannels(*source), 0);
    engine.RunUntil([&] { return backend->SoundingChannels(*source) > 0; }, 20);
    EXPECT_EQ(backend->SoundingChannels(*source), 1);
}

TEST_F(AudioTest, ClipsFromMemoryAndUndecodableBytes) {
    CapturingLogSink log;
    auto clip = backend->AddClip("bundle/voice", Wav(0.25f));
    EXPECT_NEAR(clip->length, 0.25f, 0.01f);
    // The folder holds no such file, so the name must lead to the clip added from memory.
    EXPECT_EQ(backend->LoadClip("bundle/voice"), clip);
    auto bad = backend->AddClip("bundle/noise", {1, 2, 3, 4});
    // Undecodable bytes still give a clip, one without samples, so callers get an object and not a
    // null pointer.
    EXPECT_FALSE(bad->samples);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].text.rfind("Audio clip bundle/noise cannot be decoded", 0), 0u);
}

// A module bundle's prefab names its clips by their path in the archive; the real demo
// music (Ogg Vorbis) decodes from the bundle and plays, looping, with the module.
TEST_F(AudioTest, BundlePrefabsPlayTheirOwnOggClips) {
    // The prefab names its component type as text, so the type must be registered before the load.
    RegisterSceneComponentTypes(Registry::Global());
    const std::string ogg =
        ReadFileBytes(ARCLASS_SOURCE_DIR "/content/modules/plant_cell/audio/plant_cell_music.ogg");
    ASSERT_FALSE(ogg.empty());
    const std::string prefab = R"({"objects": [{"name": "Cell", "children": [{"name": "Music",
        "components": [{"type": "AudioSource", "fields": {"clip": "audio/music.ogg", "loop": true}}]}]}]})";
    const std::filesystem::path path = folder / "cell.zip";
    // The music is stored under the path the prefab uses, audio/music.ogg, and not under its name
    // on disk.
    WriteFileBytes(path, MakeBundle("cell", {{"Cell", prefab}}, {{"audio/music.ogg", ogg}}));
    std::string error;
    auto bundle = AssetBundle::Open(path.string(), 1024 * 1024, error);
    ASSERT_NE(bundle, nullptr) << error;

    SceneObject* cell = bundle->LoadAsset("Cell");
    ASSERT_NE(cell, nullptr);
    bundle->Unload(false); // the clip outlives the archive
    // The asset was loaded without a parent, so its path starts at the root of the scene.
    auto* music = engine.ActiveScene().Find("Cell/Music")->GetComponent<AudioSource>();
    ASSERT_TRUE(music->clip);
    EXPECT_EQ(music->clip->name, "audio/music.ogg");
    ASSERT_TRUE(music->clip->samples);
    EXPECT_NEAR(music->clip->length, 4.0f, 0.1f);
    engine.Frame();
    EXPECT_TRUE(music->isPlaying());
    EXPECT_EQ(backend->SoundingChannels(*music), 1);
    // 300 frames of 0.02 s are 6 s of engine time against a clip of about 4 s.
    for (int i = 0; i < 300; ++i) // past the clip's end: a loop keeps playing
        engine.Frame();
    EXPECT_TRUE(music->isPlaying());
}

TEST_F(AudioTest, MissingOrUnsafeClipNamesAreSilentWithOneLogLine) {
    CapturingLogSink log;
    for (std::string name : {"nothing-here", "../tone", "/etc/passwd"}) {
        auto clip = backend->LoadClip(name);
        // The second load must not log again; three names loaded twice give the three lines
        // counted at the end.
        backend->LoadClip(name);
        EXPECT_EQ(clip->name, name);
        EXPECT_FALSE(clip->samples);
        EXPECT_EQ(clip->length, 0);
        EXPECT_TRUE(log.Contains("Audio clip not found: " + name));
        source->clip = clip;
        source->Play();
        // Playing a clip without samples is allowed and takes no channel.
        EXPECT_EQ(backend->SoundingChannels(*source), 0);
    }
    EXPECT_EQ(log.lines.size(), 3u);
}

TEST(AudioWithoutDevice, IsSilentAndNotAnError) {
    const char* previous = std::getenv("SDL_AUDIODRIVER");
    // Copied at once, because a later setenv may invalidate the text getenv returned. After that
    // the pointer only tells whether the variable was set.
    std::string saved = previous ? previous : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    [[maybe_unused]] SdlAllocationsNotOurs sdl;
    CapturingLogSink log;
    {
        // The inner scope destroys the backend and the engine before the log is counted, so a line
        // written on shutdown would count too.
        SdlMixerAudioBackend backend("/nonexistent");
        EXPECT_FALSE(backend.HasDevice());
        Engine engine(std::make_unique<FixedStepClock>(0.02));
        auto* source = engine.ActiveScene().CreateObject("S")->AddComponent<AudioSource>();
        AudioClip clip;
        backend.Play(*source, clip);
        EXPECT_EQ(backend.SoundingChannels(*source), 0);
    }
    ASSERT_EQ(log.lines.size(), 1u);
    // A machine without sound is an ordinary case, so the one line is information and not an
    // error.
    EXPECT_EQ(log.lines[0].level, LogLevel::Info);
    EXPECT_NE(log.lines[0].text.find("sounds are silent"), std::string::npos);
    if (previous)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
}

} // namespace

// A stream plays what was queued, in order, on the device's own thread: its clock moves while
// unpaused, stands while paused, never passes what was queued, and a clear starts it over.
// The device plays in real time, so this waits (bounded) for it.
TEST_F(AudioTest, AStreamPlaysItsQueueAndItsClockStandsWhenPaused) {
    ASSERT_TRUE(backend->HasDevice());
    const int rate = backend->StreamRate(); // the device's: nothing held back by a resampler
    ASSERT_GT(rate, 0);
    // The stream is a local of the test, so it is gone before TearDown destroys the backend.
    std::unique_ptr<AudioStream> stream = backend->OpenStream(rate, 1);
    ASSERT_NE(stream, nullptr);
    // A quarter of a second of mono sound; at 44100 Hz that is 11025 frames.
    std::vector<std::int16_t> tone(static_cast<std::size_t>(rate / 4));
    for (std::size_t i = 0; i < tone.size(); ++i)
        tone[i] = static_cast<std::int16_t>(8000 * std::sin(i * 2 * M_PI * 440 / rate));
    stream->Queue(tone.data(), tone.size());
    stream->SetVolume(0.5f);
    // Polls every 5 ms for at most 5 s and asks once more at the end, so a stuck device fails the
    // test instead of hanging it.
    const auto waitFor = [&](auto done) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return done();
    };
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_EQ(stream->PlayedFrames(), 0u) << "opened paused";
    EXPECT_EQ(stream->QueuedFrames(), tone.size());

    stream->SetPaused(false);
    ASSERT_TRUE(waitFor([&] { return stream->PlayedFrames() > 0; }));
    stream->SetPaused(true);
    const std::uint64_t held = stream->PlayedFrames();
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
    EXPECT_LE(stream->PlayedFrames(), held + 1100) << "at most the buffer the device had taken";
    // Read only after the 80 ms wait, when the buffer already handed to the device has been
    // counted. From here on the clock must stand exactly still.
    const std::uint64_t paused = stream->PlayedFrames();
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
    EXPECT_EQ(stream->PlayedFrames(), paused);

    stream->SetPaused(false);
    ASSERT_TRUE(waitFor([&] { return stream->QueuedFrames() == 0; }));
    EXPECT_EQ(stream->PlayedFrames(), tone.size());
    stream->Clear();
    EXPECT_EQ(stream->PlayedFrames(), 0u);
    EXPECT_EQ(stream->QueuedFrames(), 0u);
    // Ten streams at once take ten mixer channels and leave the clips theirs.
    std::vector<std::unique_ptr<AudioStream>> more;
    // The first stream is still open beside these ten, and a clip must find a channel all the
    // same.
    for (int i = 0; i < 10; ++i)
        more.push_back(backend->OpenStream(44100, 2));
    EXPECT_TRUE(std::all_of(more.begin(), more.end(), [](const auto& s) { return s != nullptr; }));
    source->clip = backend->LoadClip("tone");
    source->Play();
    EXPECT_EQ(backend->SoundingChannels(*source), 1);
}

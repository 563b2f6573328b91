// Video playback costs, on a 5-second 1280x720 H.264 clip at 30 frames a second with a
// 44.1 kHz stereo AAC tone, made at start-up, its sound played through the SDL2_mixer layer
// (SDL_AUDIODRIVER=dummy stands in for a sound card where there is none; "sound" says
// whether the sound device opened):
//   Decode720pAtFrameRate   CPU time of the whole process per second of video while the
//                           player shows it at its frame rate ("cpu_per_video_s": 0.5 is
//                           half a core).
//   SetVideoUrlToFirstFrame wall time from VideoController::SetVideoUrl on the local file to
//                           its first frame on the raw image.
//   GamePlayFrameWithVideo  frame time of the game-play scene (its scene file, drawn by the
//                           windowed renderer at 1280x720) while the clip plays in its video
//                           panel; needs a display: xvfb-run with LIBGL_ALWAYS_SOFTWARE=1
//                           measures Mesa's software renderer (llvmpipe).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "app/RegisterAllTypes.h"
#include "platform/audio/SdlMixerAudioBackend.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/components/AudioSource.h"
#include "platform/engine/registry/Registry.h"
#include "platform/engine/registry/SubtreeCloner.h"
#include "platform/engine/ui/RawImage.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/http/HttpTransport.h"
#include "platform/http/RecordingHttpTransport.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/SdlWindow.h"
#include "platform/scenes/SceneFile.h"
#include "platform/store/MemoryPreferenceStore.h"
#include "platform/video/VideoEncoder.h"
#include "platform/video/VideoPlayer.h"
#include "viewing/VideoController.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kFps = 30;
constexpr int kSeconds = 5;
constexpr int kSampleRate = 44100;

// Moving colour bands with fine detail, so that the decoder has real work.
const std::string& Clip() {
    static const std::string path = [] {
        const std::string file = (std::filesystem::temp_directory_path() / "arclass-bench-720p.mp4").string();
        VideoEncoder encoder;
        std::string error;
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kWidth) * kHeight * 4);
        if (!encoder.Open(file, kWidth, kHeight, kFps, error, kSampleRate, 2))
            return std::string();
        std::vector<std::int16_t> tone(static_cast<std::size_t>(kSampleRate / kFps) * 2);
        std::size_t n = 0;
        for (int f = 0; f < kFps * kSeconds; ++f) {
            for (std::size_t i = 0; i < tone.size(); i += 2, ++n)
                tone[i] = tone[i + 1] =
                    static_cast<std::int16_t>(6000 * std::sin(n * 2 * 3.14159265 * 440 / kSampleRate));
            if (!encoder.AddSound(tone.data(), tone.size() / 2, error))
                return std::string();
            for (int y = 0; y < kHeight; ++y) {
                for (int x = 0; x < kWidth; ++x) {
                    std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * kWidth + x) * 4];
                    p[0] = static_cast<std::uint8_t>(128 + 127 * std::sin((x + 6 * f) * 0.02));
                    p[1] = static_cast<std::uint8_t>(128 + 127 * std::sin((y - 4 * f) * 0.03));
                    p[2] = static_cast<std::uint8_t>(((x ^ y) + 3 * f) & 0xFF);
                    p[3] = 255;
                }
            }
            if (!encoder.AddFrame(rgba.data(), error))
                return std::string();
        }
        return encoder.Finish(error) ? file : std::string();
    }();
    return path;
}

double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

struct Handover : FrameService {
    void BeginFrame() override { VideoPlayer::HandOverFrames(); }
};

// A player on a raw image, with its audio source, in an engine stepping 1/60 s a frame.
struct PlayerStage {
    SdlMixerAudioBackend audio{""};
    Engine engine{std::make_unique<FixedStepClock>(1.0 / 60)};
    Handover handover;
    VideoPlayer* player = nullptr;
    RawImage* image = nullptr;
    PlayerStage() {
        Log::SetConsoleEnabled(false);
        AudioBackend::Install(&audio);
        engine.AddService(&handover);
        SceneObject* o = engine.ActiveScene().CreateObject("Player");
        o->AddComponent<RectTransform>();
        image = o->AddComponent<RawImage>();
        o->AddComponent<AudioSource>()->playOnAwake = false;
        player = o->AddComponent<VideoPlayer>();
    }
    ~PlayerStage() {
        engine.RemoveService(&handover);
        engine.ActiveScene().DiscardAll(); // the player's stream goes before the mixer closes
        AudioBackend::Install(nullptr);
    }
};

void Decode720pAtFrameRate(benchmark::State& state) {
    if (Clip().empty())
        return state.SkipWithError("cannot encode the clip");
    for (auto _ : state) {
        PlayerStage stage;
        bool ended = false;
        stage.player->loopPointReached.AddListener([&] { ended = true; });
        stage.player->SetUrl(Clip());
        const double cpuStart = ProcessCpuSeconds();
        auto tick = std::chrono::steady_clock::now();
        stage.player->Play();
        while (!ended) {
            stage.engine.Frame();
            tick += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(tick);
        }
        state.counters["cpu_per_video_s"] = (ProcessCpuSeconds() - cpuStart) / kSeconds;
        state.counters["sound"] = stage.audio.HasDevice() ? 1 : 0;
    }
}
BENCHMARK(Decode720pAtFrameRate)->Unit(benchmark::kSecond)->Iterations(1);

void SetVideoUrlToFirstFrame(benchmark::State& state) {
    if (Clip().empty())
        return state.SkipWithError("cannot encode the clip");
    for (auto _ : state) {
        PlayerStage stage;
        auto* videos = stage.engine.ActiveScene().CreateObject("Logic")->AddComponent<VideoController>();
        videos->m_video = stage.player;
        stage.engine.Frame();
        const auto start = std::chrono::steady_clock::now();
        videos->SetVideoUrl(Clip());
        while (!stage.image->texture)
            stage.engine.Frame();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}
BENCHMARK(SetVideoUrlToFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

void GamePlayFrameWithVideo(benchmark::State& state) {
    if (Clip().empty())
        return state.SkipWithError("cannot encode the clip");
    std::unique_ptr<SdlWindow> window = SdlWindow::Open({"bench", kWidth, kHeight, false, false, true});
    if (!window)
        return state.SkipWithError("no OpenGL window (run under xvfb-run)");
    GlRenderer renderer;
    if (!renderer.Ok())
        return state.SkipWithError("no OpenGL renderer");
    SceneRenderer drawer(renderer);
    drawer.SetTargetSize(kWidth, kHeight);
    MemoryPreferenceStore store;
    PreferenceStore::SetCurrent(&store);
    RecordingHttpTransport transport; // the scene's requests go nowhere
    HttpTransport::SetCurrent(&transport);
    {
        Engine engine{std::make_unique<FixedStepClock>(1.0 / 60)};
        engine.ScreenState().width = kWidth;
        engine.ScreenState().height = kHeight;
        Handover handover;
        engine.AddService(&handover);
        engine.AddService(&drawer);
        RegisterAllTypes(Registry::Global());
        InstallSubtreeCloner(engine);
        std::string error;
        if (!LoadSceneFile(ARCLASS_SCENE_DIR "/GamePlayNormalMode.json", engine.ActiveScene(), error)) {
            state.SkipWithError(error.c_str());
        } else {
            engine.Frame();
            SceneObject* logic = engine.ActiveScene().Find("Logic");
            VideoController* videos = logic ? logic->GetComponent<VideoController>() : nullptr;
            if (!videos) {
                state.SkipWithError("no VideoController in the scene");
            } else {
                videos->SetVideoUrl(Clip());
                for (int i = 0; i < 30; ++i)
                    engine.Frame(); // opened, first frames up
                double cpu = 0;
                for (auto _ : state) {
                    const auto start = std::chrono::steady_clock::now();
                    engine.Frame();
                    cpu += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                               .count();
                    renderer.Finish();
                    if (!videos->m_video->isPlaying())
                        videos->ReplayVideo();
                }
                state.counters["cpu_ms"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
            }
        }
        engine.RemoveService(&drawer);
        engine.RemoveService(&handover);
        engine.ActiveScene().DiscardAll();
    }
    HttpTransport::SetCurrent(nullptr);
    PreferenceStore::SetCurrent(nullptr);
}
BENCHMARK(GamePlayFrameWithVideo)->Unit(benchmark::kMillisecond)->MinTime(3);

} // namespace

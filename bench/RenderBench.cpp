// Frame time of the windowed renderer at 1280x720: a UI screen (cards, texts in
// Latin and Devanagari, buttons), spheres of 50,000 and 500,000 triangles, the
// demo modules' models and the skinned CesiumMan sample, each at both qualities;
// and the load time of glTF samples. Each iteration is a
// whole frame until the GPU is done ("total", the iteration time); "cpu_ms" is
// the part spent in the engine frame issuing the drawing. "rss_MiB" is the
// resident memory of the process at the end. Needs a display: run under
// xvfb-run with LIBGL_ALWAYS_SOFTWARE=1 to measure Mesa's software renderer.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "platform/bundles/ZipArchive.h"
#include "platform/engine/Engine.h"
#include "platform/engine/components/Camera.h"
#include "platform/engine/components/Light.h"
#include "platform/engine/components/Material.h"
#include "platform/engine/components/Mesh.h"
#include "platform/engine/components/MeshFilter.h"
#include "platform/engine/components/MeshRenderer.h"
#include "platform/engine/components/Renderer.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/GltfModel.h"
#include "platform/render/ModelRenderer.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/SdlWindow.h"
#include "platform/render/Theme.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

double ResidentMiB() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            double kib = 0;
            status >> kib;
            return kib / 1024;
        }
    }
    return 0;
}

// The window, the renderer and an engine whose frames they draw.
struct Stage {
    std::unique_ptr<SdlWindow> window = SdlWindow::Open({"bench", kWidth, kHeight, false, false, true});
    std::unique_ptr<GlRenderer> renderer;
    std::unique_ptr<SceneRenderer> scene;
    Engine engine{std::make_unique<FixedStepClock>(1.0 / 60)};

    Stage() {
        if (!window)
            return;
        renderer = std::make_unique<GlRenderer>();
        scene = std::make_unique<SceneRenderer>(*renderer);
        scene->SetTargetSize(kWidth, kHeight);
        engine.ScreenState().width = kWidth;
        engine.ScreenState().height = kHeight;
        engine.AddService(scene.get());
    }
    ~Stage() {
        if (scene)
            engine.RemoveService(scene.get());
        engine.ActiveScene().DiscardAll();
    }
    bool Ok() const { return renderer && renderer->Ok(); }

    void Measure(benchmark::State& state) {
        engine.Frame(); // uploads and glyphs happen once
        renderer->Finish();
        double cpu = 0;
        for (auto _ : state) {
            auto start = std::chrono::steady_clock::now();
            engine.Frame();
            cpu +=
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            renderer->Finish();
        }
        state.counters["cpu_ms"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
        state.counters["draw_calls"] = renderer->DrawCalls();
        state.counters["triangles"] = renderer->Triangles();
        state.counters["rss_MiB"] = ResidentMiB();
    }
};

RectTransform* Widget(Scene& scene, const char* name, SceneObject* parent, Rect screen) {
    SceneObject* o = scene.CreateObject(name, parent);
    auto* rt = o->AddComponent<RectTransform>();
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({0, 0});
    rt->SetPivot({0, 0});
    Vector2 origin{0, 0};
    if (auto* p = parent ? parent->GetComponent<RectTransform>() : nullptr; p && parent->Parent())
        origin = p->ScreenRect().position();
    rt->SetAnchoredPosition(screen.position() - origin);
    rt->SetSizeDelta(screen.size());
    return rt;
}

Text* Label(Scene& scene, SceneObject* parent, Rect screen, const char* text, int size, Color color) {
    auto* t = Widget(scene, "Label", parent, screen)->Object().AddComponent<Text>();
    t->SetText(text);
    t->fontSize = size;
    t->color = color;
    return t;
}

// A catalogue-like screen: a header bar, eight module cards with a title, a
// caption in Hindi and a button each.
void UiScreen(benchmark::State& state) {
    Stage stage;
    if (!stage.Ok()) {
        state.SkipWithError("no OpenGL window (run under xvfb-run)");
        return;
    }
    Scene& scene = stage.engine.ActiveScene();
    SceneObject* canvas = scene.CreateObject("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    Widget(scene, "Backdrop", canvas, {0, 0, kWidth, kHeight})->Object().AddComponent<Image>()->color =
        Theme::kBackground;
    auto* header = Widget(scene, "Header", canvas, {0, kHeight - 72, kWidth, 72});
    header->Object().AddComponent<Image>()->color = Theme::kCard;
    Label(scene, &header->Object(), {24, kHeight - 60, 400, 48}, "<b>arclass</b> Class 8 · Science", 28,
          Theme::kPrimary);
    for (int i = 0; i < 8; ++i) {
        const float x = 24 + static_cast<float>(i % 4) * 312;
        const float y = static_cast<float>(kHeight) - 120 - 280 - static_cast<float>(i / 4) * 300;
        auto* card = Widget(scene, "Card", canvas, {x, y, 296, 280});
        card->Object().AddComponent<Image>()->color = Theme::kCard;
        Label(scene, &card->Object(), {x + 16, y + 220, 264, 40}, "The human heart", 22, Theme::kText);
        Label(scene, &card->Object(), {x + 16, y + 150, 264, 60}, "मानव हृदय और रक्त परिसंचरण तंत्र", 18,
              Theme::kSecondaryText);
        auto* button = Widget(scene, "Open", &card->Object(), {x + 16, y + 16, 264, 48});
        button->Object().AddComponent<Image>()->color = Theme::kPrimary;
        Label(scene, &button->Object(), {x + 32, y + 20, 232, 40}, "Open in 3D", 18, Color::White());
    }
    stage.Measure(state);
}
BENCHMARK(UiScreen)->Unit(benchmark::kMillisecond)->MinTime(2);

// A lit sphere filling the view: 100 rings by 250 segments (50,000 triangles) or
// 500 by 500 (500,000); argument 1 is the quality (0 full, 1 basic).
void SphereModel(benchmark::State& state) {
    Stage stage;
    if (!stage.Ok()) {
        state.SkipWithError("no OpenGL window (run under xvfb-run)");
        return;
    }
    stage.renderer->SetQuality(state.range(1) ? RenderQuality::Basic : RenderQuality::Full);
    Scene& scene = stage.engine.ActiveScene();
    scene.CreateObject("Main Camera")->AddComponent<Camera>()->GetTransform().SetPosition({0, 0, -3});
    scene.CreateObject("Light")->AddComponent<Light>()->GetTransform().LookAt({0.3f, -0.5f, 1});
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Sphere50k";
    const int kRings = state.range(0) == 50000 ? 100 : 500, kSegments = state.range(0) == 50000 ? 250 : 500;
    for (int r = 0; r <= kRings; ++r) {
        const float theta = static_cast<float>(M_PI) * static_cast<float>(r) / kRings;
        for (int s = 0; s <= kSegments; ++s) {
            const float phi =
                2 * static_cast<float>(M_PI) * static_cast<float>(s) / static_cast<float>(kSegments);
            Vector3 n{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
            mesh->positions.push_back(n);
            mesh->normals.push_back(n);
        }
    }
    const auto rings = static_cast<uint32_t>(kRings), segments = static_cast<uint32_t>(kSegments);
    for (uint32_t r = 0; r < rings; ++r) {
        for (uint32_t s = 0; s < segments; ++s) {
            const uint32_t a = r * (segments + 1) + s, b = a + segments + 1;
            mesh->indices.insert(mesh->indices.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
    }
    mesh->RecalculateBounds();
    SceneObject* model = scene.CreateObject("Model");
    model->AddComponent<MeshFilter>()->sharedMesh = mesh;
    auto material = std::make_shared<Material>();
    material->SetColor("_Color", Color{0.86f, 0.3f, 0.3f, 1});
    model->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
    stage.Measure(state);
}
BENCHMARK(SphereModel)
    ->ArgsProduct({{50000, 500000}, {0, 1}})
    ->ArgNames({"triangles", "basic"})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2);

// A glTF model on the stage, framed from the front, its first clip playing: the
// demo modules' models (read from their bundles) and the skinned CesiumMan sample.
// Argument: the quality (0 full with image light and ground shadow, 1 basic).
void GltfModel(benchmark::State& state, const std::string& bytes) {
    Stage stage;
    if (!stage.Ok()) {
        state.SkipWithError("no OpenGL window (run under xvfb-run)");
        return;
    }
    if (bytes.empty()) {
        state.SkipWithError("model not found");
        return;
    }
    stage.renderer->SetQuality(state.range(0) ? RenderQuality::Basic : RenderQuality::Full);
    Scene& scene = stage.engine.ActiveScene();
    auto* model = scene.CreateObject("Model")->AddComponent<ModelRenderer>();
    std::string error;
    if (!model->Build(bytes, "bench", error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    if (!model->Clips().empty())
        model->animation = model->Clips().front().name.empty() ? "0" : model->Clips().front().name;
    Bounds b = model->Object().GetComponentsInChildren<Renderer>().front()->Bounds();
    for (Renderer* r : model->Object().GetComponentsInChildren<Renderer>()) {
        b.Encapsulate(r->Bounds().min());
        b.Encapsulate(r->Bounds().max());
    }
    auto* camera = scene.CreateObject("Main Camera")->AddComponent<Camera>();
    camera->GetTransform().SetPosition(b.center + Vector3{0, 0, -1} * (b.extents.Magnitude() * 1.8f + 0.01f));
    camera->GetTransform().LookAt(b.center);
    scene.CreateObject("Light")->AddComponent<Light>()->GetTransform().LookAt({-0.3f, -1, 0.6f});
    stage.Measure(state);
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The .glb inside a demo bundle.
std::string BundleModel(const std::string& bundle) {
    std::string error, bytes;
    auto zip = ZipArchive::Open(std::string(ARCLASS_DEMO_BUNDLES) + "/" + bundle + ".zip", error);
    if (!zip)
        return {};
    zip->Read("models/" + bundle + ".glb", 64 << 20, bytes, error);
    return bytes;
}

const char* const kSamples[] = {"Box",
                                "BoxTextured",
                                "Duck",
                                "Avocado",
                                "WaterBottle",
                                "CesiumMilkTruck",
                                "MetalRoughSpheresNoTextures",
                                "NormalTangentTest",
                                "TextureSettingsTest",
                                "AnimatedMorphCube",
                                "CesiumMan",
                                "RiggedFigure",
                                "DuckQuantized",
                                "DuckDraco",
                                "TextureTransformTest"};

// Reading and converting a sample file, images decoded (no display needed).
void LoadSample(benchmark::State& state, const std::string& name) {
    const std::string path = std::string(ARCLASS_GLTF_SAMPLES) + "/models/" + name + ".glb";
    for (auto _ : state) {
        auto model = LoadGltfFile(path);
        if (!model) {
            state.SkipWithError("cannot load");
            return;
        }
        benchmark::DoNotOptimize(model);
    }
}

const int kRegistered = [] {
    for (const char* module : {"human_heart", "solar_system", "skeleton", "plant_cell", "simple_pendulum",
                               "rocket_launch", "digestive_system", "human_eye", "plant_challenge"}) {
        benchmark::RegisterBenchmark(
            ("GltfModel/" + std::string(module)).c_str(),
            [m = std::string(module)](benchmark::State& s) { GltfModel(s, BundleModel(m)); })
            ->ArgName("basic")
            ->Arg(0)
            ->Arg(1)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(1);
    }
    benchmark::RegisterBenchmark(
        "GltfModel/CesiumMan",
        [](benchmark::State& s) {
            GltfModel(s, ReadAll(std::string(ARCLASS_GLTF_SAMPLES) + "/models/CesiumMan.glb"));
        })
        ->ArgName("basic")
        ->Arg(0)
        ->Arg(1)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(1);
    for (const char* name : kSamples) {
        benchmark::RegisterBenchmark(("LoadSample/" + std::string(name)).c_str(), [n = std::string(name)](
                                                                                      benchmark::State& s) {
            LoadSample(s, n);
        })->Unit(benchmark::kMillisecond);
    }
    return 0;
}();

} // namespace

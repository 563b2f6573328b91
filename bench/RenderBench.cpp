// Frame time of the windowed renderer at 1280x720: a UI screen (cards, texts in
// Latin and Devanagari, buttons) and a 50,000-triangle model. Each iteration is a
// whole frame until the GPU is done ("total", the iteration time); "cpu_ms" is
// the part spent in the engine frame issuing the drawing. "rss_MiB" is the
// resident memory of the process at the end. Needs a display: run under
// xvfb-run with LIBGL_ALWAYS_SOFTWARE=1 to measure Mesa's software renderer.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/components/Camera.h"
#include "platform/engine/components/Light.h"
#include "platform/engine/components/Material.h"
#include "platform/engine/components/Mesh.h"
#include "platform/engine/components/MeshFilter.h"
#include "platform/engine/components/MeshRenderer.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"
#include "platform/render/GlRenderer.h"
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

// A lit sphere of 100 rings by 250 segments: 50,000 triangles filling the view.
void Model50kTriangles(benchmark::State& state) {
    Stage stage;
    if (!stage.Ok()) {
        state.SkipWithError("no OpenGL window (run under xvfb-run)");
        return;
    }
    Scene& scene = stage.engine.ActiveScene();
    scene.CreateObject("Main Camera")->AddComponent<Camera>()->GetTransform().SetPosition({0, 0, -3});
    scene.CreateObject("Light")->AddComponent<Light>()->GetTransform().LookAt({0.3f, -0.5f, 1});
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Sphere50k";
    constexpr int kRings = 100, kSegments = 250;
    for (int r = 0; r <= kRings; ++r) {
        const float theta = static_cast<float>(M_PI) * static_cast<float>(r) / kRings;
        for (int s = 0; s <= kSegments; ++s) {
            const float phi = 2 * static_cast<float>(M_PI) * static_cast<float>(s) / kSegments;
            Vector3 n{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
            mesh->positions.push_back(n);
            mesh->normals.push_back(n);
        }
    }
    for (uint32_t r = 0; r < kRings; ++r) {
        for (uint32_t s = 0; s < kSegments; ++s) {
            const uint32_t a = r * (kSegments + 1) + s, b = a + kSegments + 1;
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
BENCHMARK(Model50kTriangles)->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace

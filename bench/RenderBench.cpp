// Frame time of the windowed renderer at 1280x720: a UI screen (cards, texts in
// Latin and Devanagari, buttons), the demo modules' models, the skinned CesiumMan
// sample and generated spheres of 50,000 and 500,000 triangles, each at both
// qualities; and the load time of every glTF sample. Each iteration is a
// whole frame until the GPU is done ("total", the iteration time); "cpu_ms" is
// the part spent in the engine frame issuing the drawing. For models the CPU
// column is the whole process's processor time, the software renderer's threads
// included: on a shared machine it shows the work when the wall time is noisy. "rss_MiB" is the
// resident memory of the process at the end. Needs a display: run under
// xvfb-run with LIBGL_ALWAYS_SOFTWARE=1 to measure Mesa's software renderer.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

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

// The window, the render target, the engine's screen size and the positions in UiScreen all rest
// on these two values, so they must change together.
constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// Reads the status file word by word until the VmRSS label; the next word is the size in kB, so
// 204800 gives 200. Returns 0 where the file or the label does not exist.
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
    // Null when no window can be opened. Members are destroyed in reverse order, so being declared
    // first keeps the window alive until the engine, the scene renderer and the renderer are gone.
    std::unique_ptr<SdlWindow> window = SdlWindow::Open({"bench", kWidth, kHeight, false, false, true});
    std::unique_ptr<GlRenderer> renderer;
    std::unique_ptr<SceneRenderer> scene;
    // A fixed step moves animations on by the same amount each frame, however long the drawing
    // takes, so runs on slow and fast machines draw the same sequence.
    Engine engine{std::make_unique<FixedStepClock>(1.0 / 60)};

    // Without a window this returns early and leaves `renderer` and `scene` null. Callers must
    // therefore check Ok() before they call Measure, which uses the renderer without a test.
    Stage() {
        if (!window)
            return;
        renderer = std::make_unique<GlRenderer>();
        scene = std::make_unique<SceneRenderer>(*renderer);
        scene->SetTargetSize(kWidth, kHeight);
        // The engine is told the size by hand, to agree with the target size set on the scene
        // renderer above.
        engine.ScreenState().width = kWidth;
        engine.ScreenState().height = kHeight;
        // The engine gets a plain pointer while this struct keeps ownership, so the destructor has
        // to take the service out again.
        engine.AddService(scene.get());
    }
    // This body runs before any member is destroyed. The engine lets go of the scene renderer
    // while it still exists, and the scene's objects are discarded while the renderer and the
    // window are still there.
    ~Stage() {
        if (scene)
            engine.RemoveService(scene.get());
        engine.ActiveScene().DiscardAll();
    }
    // The pointer is tested first, so this is also valid after a constructor that returned early.
    bool Ok() const { return renderer && renderer->Ok(); }

    void Measure(benchmark::State& state) {
        engine.Frame(); // uploads and glyphs happen once
        // Waits for the untimed frame to be drawn; otherwise its remaining work would fall into
        // the first measured iteration.
        renderer->Finish();
        double cpu = 0;
        for (auto _ : state) {
            auto start = std::chrono::steady_clock::now();
            engine.Frame();
            // The clock is read before Finish, so this sum leaves out the wait for the GPU, while
            // the iteration time includes it.
            cpu +=
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            renderer->Finish();
        }
        // The sum is divided by the number of iterations: 300 ms over 200 frames is shown as 1.5.
        state.counters["cpu_ms"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
        // Draw calls and triangles are read once after the loop, and are not averaged over the
        // frames.
        state.counters["draw_calls"] = renderer->DrawCalls();
        state.counters["triangles"] = renderer->Triangles();
        state.counters["rss_MiB"] = ResidentMiB();
    }
};

// Takes `screen` in screen pixels, even for nested widgets, and converts it to an offset from the
// parent. With anchors and pivot at the lower left corner, that offset is the difference of the
// two corners: a button at x = 352 in a card at x = 336 gets 16. The parent must already be
// placed, since its position is read here.
RectTransform* Widget(Scene& scene, const char* name, SceneObject* parent, Rect screen) {
    SceneObject* o = scene.CreateObject(name, parent);
    auto* rt = o->AddComponent<RectTransform>();
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({0, 0});
    rt->SetPivot({0, 0});
    Vector2 origin{0, 0};
    // A null parent makes `p` null, and the test stops before parent->Parent() is reached. A
    // parent at the root, here the canvas, counts as starting at 0, 0, so its children keep their
    // screen position.
    if (auto* p = parent ? parent->GetComponent<RectTransform>() : nullptr; p && parent->Parent())
        origin = p->ScreenRect().position();
    rt->SetAnchoredPosition(screen.position() - origin);
    // Both anchors are the same point, so the size delta is the whole size of the widget.
    rt->SetSizeDelta(screen.size());
    return rt;
}

// Like Widget, expects the rectangle in screen pixels and not relative to `parent`.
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
    // y grows upwards from the bottom edge, so kHeight - 72 = 648 puts the bar along the top.
    auto* header = Widget(scene, "Header", canvas, {0, kHeight - 72, kWidth, 72});
    header->Object().AddComponent<Image>()->color = Theme::kCard;
    Label(scene, &header->Object(), {24, kHeight - 60, 400, 48}, "<b>arclass</b> Class 8 · Science", 28,
          Theme::kPrimary);
    // Two rows of four. Card 5 is in column 1 of row 1, so x = 24 + 312 = 336 and y = 720 - 120 -
    // 280 - 300 = 20. Cards are 296 wide and 312 apart, which leaves gaps of 16, and the last one
    // ends at 1256, 24 short of the right edge.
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
        // The label is a child of the button but is still given in screen pixels; Widget turns it
        // into an offset of 16, 4 within the button.
        Label(scene, &button->Object(), {x + 32, y + 20, 232, 40}, "Open in 3D", 18, Color::White());
    }
    stage.Measure(state);
}
BENCHMARK(UiScreen)->Unit(benchmark::kMillisecond)->MinTime(2);

// A glTF binary of a sphere: `rings` by `segments` quads (two triangles each),
// positions, normals and 32-bit indices, one red plastic material.
std::string SphereGlb(int rings, int segments) {
    std::vector<float> vertices;
    // The sphere of 500 by 500 has 501 * 501 = 251,001 vertices, more than 16-bit indices can
    // address.
    std::vector<uint32_t> indices;
    // Both loops include their upper end, which gives (rings + 1) * (segments + 1) vertices. The
    // last one in a ring repeats the position of the first, so the index loop never has to wrap
    // round: 100 by 250 gives 101 * 251 = 25,351 vertices.
    for (int r = 0; r <= rings; ++r) {
        // Runs from 0 at the top pole to pi at the bottom one. All vertices of the first ring
        // share the pole and those of the last ring practically do, so one triangle of each quad
        // there has no area, yet it still counts as a triangle.
        const float theta = static_cast<float>(M_PI) * static_cast<float>(r) / static_cast<float>(rings);
        for (int s = 0; s <= segments; ++s) {
            const float phi =
                2 * static_cast<float>(M_PI) * static_cast<float>(s) / static_cast<float>(segments);
            const float n[3] = {std::sin(theta) * std::cos(phi), std::cos(theta),
                                std::sin(theta) * std::sin(phi)};
            vertices.insert(vertices.end(), {n[0], n[1], n[2]});
        }
    }
    const auto ringCount = static_cast<uint32_t>(rings), segmentCount = static_cast<uint32_t>(segments);
    for (uint32_t r = 0; r < ringCount; ++r) {
        for (uint32_t s = 0; s < segmentCount; ++s) {
            // `a` is a corner of the quad and `b` the vertex below it in the next ring. With 250
            // segments, ring 1 and segment 0 give a = 251 and b = 502, so the triangles are 251,
            // 252, 502 and 252, 503, 502. This order is counter-clockwise seen from outside, which
            // glTF takes as the front; reversing it would turn the sphere inside out.
            const uint32_t a = r * (segmentCount + 1) + s, b = a + segmentCount + 1;
            indices.insert(indices.end(), {a, a + 1, b, a + 1, b + 1, b});
        }
    }
    // Three floats make a vertex, while a float and an index take 4 bytes each. Every part is thus
    // a multiple of 4 bytes long, and the binary chunk needs no padding.
    const size_t count = vertices.size() / 3, positionBytes = vertices.size() * 4,
                 indexBytes = indices.size() * 4;
    // Positions come first, then normals, then indices. The bufferViews in the JSON below repeat
    // these offsets and lengths, so a change of order has to be made in both places.
    std::string bin(positionBytes * 2 + indexBytes, '\0');
    std::memcpy(bin.data(), vertices.data(), positionBytes);
    std::memcpy(bin.data() + positionBytes, vertices.data(),
                positionBytes); // unit sphere: normals are positions
    std::memcpy(bin.data() + positionBytes * 2, indices.data(), indexBytes);
    // The first two accessors count vertices and the third counts indices. glTF requires min and
    // max for positions, and -1 to 1 holds for a unit sphere; another radius would need other
    // limits.
    std::string json = R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],
"nodes":[{"name":"Sphere","mesh":0}],
"meshes":[{"primitives":[{"attributes":{"POSITION":0,"NORMAL":1},"indices":2,"material":0}]}],
"materials":[{"pbrMetallicRoughness":{"baseColorFactor":[0.71,0.073,0.073,1],"metallicFactor":0,"roughnessFactor":0.5}}],
"accessors":[{"bufferView":0,"componentType":5126,"count":)" +
                       std::to_string(count) + R"(,"type":"VEC3","min":[-1,-1,-1],"max":[1,1,1]},
 {"bufferView":1,"componentType":5126,"count":)" +
                       std::to_string(count) + R"(,"type":"VEC3"},
 {"bufferView":2,"componentType":5125,"count":)" +
                       std::to_string(indices.size()) + R"(,"type":"SCALAR"}],
"bufferViews":[{"buffer":0,"byteLength":)" +
                       std::to_string(positionBytes) + R"(},{"buffer":0,"byteOffset":)" +
                       std::to_string(positionBytes) + R"(,"byteLength":)" + std::to_string(positionBytes) +
                       R"(},{"buffer":0,"byteOffset":)" + std::to_string(positionBytes * 2) +
                       R"(,"byteLength":)" + std::to_string(indexBytes) + R"(}],
"buffers":[{"byteLength":)" +
                       std::to_string(bin.size()) + "}]}";
    // GLB chunks must be a multiple of 4 bytes long, and JSON is padded with spaces because they
    // do not change its meaning: 1,001 bytes become 1,004. This has to come before the lengths are
    // written.
    while (json.size() % 4)
        json += ' ';
    std::string glb;
    // Appends the bytes as they lie in memory. GLB numbers are little-endian, so this relies on a
    // little-endian machine.
    auto u32 = [&](uint32_t v) { glb.append(reinterpret_cast<const char*>(&v), 4); };
    u32(0x46546C67);
    u32(2);
    // The total covers the 12-byte file header and an 8-byte header before each chunk: 1,004 bytes
    // of JSON and 600 of data give 12 + 8 + 1004 + 8 + 600 = 1632.
    u32(static_cast<uint32_t>(12 + 8 + json.size() + 8 + bin.size()));
    u32(static_cast<uint32_t>(json.size()));
    u32(0x4E4F534A);
    glb += json;
    u32(static_cast<uint32_t>(bin.size()));
    u32(0x004E4942);
    glb += bin;
    return glb;
}

// A glTF model on the stage, framed from the front, its first clip playing: the
// demo modules' models (read from their bundles) and the skinned CesiumMan sample.
// Argument: the quality (0 full with image light and ground shadow, 1 basic).
void GltfModel(benchmark::State& state, const std::string& bytes) {
    Stage stage;
    if (!stage.Ok()) {
        state.SkipWithError("no OpenGL window (run under xvfb-run)");
        return;
    }
    // ReadAll and BundleModel return an empty string when there is nothing to open, so a missing
    // file ends here with a clear message.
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
    // A clip without a name is chosen by the text "0" instead. A model without clips keeps the
    // component's own setting.
    if (!model->Clips().empty())
        model->animation = model->Clips().front().name.empty() ? "0" : model->Clips().front().name;
    // Starts from the box of a real renderer, because an empty box at the origin would pull the
    // origin into the result. This needs at least one renderer below the model, so the bytes must
    // contain a mesh.
    Bounds b = model->Object().GetComponentsInChildren<Renderer>().front()->Bounds();
    for (Renderer* r : model->Object().GetComponentsInChildren<Renderer>()) {
        // Adding two opposite corners is enough to take in the whole box.
        b.Encapsulate(r->Bounds().min());
        b.Encapsulate(r->Bounds().max());
    }
    auto* camera = scene.CreateObject("Main Camera")->AddComponent<Camera>();
    // The distance is 1.8 times half the diagonal of the box: extents of 1, 1, 1 give 1.732 * 1.8
    // + 0.01, about 3.13. The 0.01 keeps the camera off the centre when the box has no size, so
    // that LookAt still has a direction.
    camera->GetTransform().SetPosition(b.center + Vector3{0, 0, -1} * (b.extents.Magnitude() * 1.8f + 0.01f));
    // Comes after SetPosition, since the direction depends on where the camera stands.
    camera->GetTransform().LookAt(b.center);
    scene.CreateObject("Light")->AddComponent<Light>()->GetTransform().LookAt({-0.3f, -1, 0.6f});
    stage.Measure(state);
}

// A file that cannot be opened gives an empty string, not an error.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The .glb inside a demo bundle.
std::string BundleModel(const std::string& bundle) {
    std::string error, bytes;
    auto zip = ZipArchive::Open(std::string(ARCLASS_DEMO_BUNDLES) + "/" + bundle + ".zip", error);
    // The reason in `error` is dropped; the caller only sees that there are no bytes.
    if (!zip)
        return {};
    zip->Read("models/" + bundle + ".glb", 64 << 20, bytes, error);
    return bytes;
}

// Every sample model, and the .gltf forms with their files beside them.
const char* const kSamples[] = {"models/AlphaBlendModeTest.glb",
                                "models/AnimatedCube.glb",
                                "models/AnimatedMorphCube.glb",
                                "models/Avocado.glb",
                                "models/Box.glb",
                                "models/BoxAnimated.glb",
                                "models/BoxTextured.glb",
                                "models/CesiumMan.glb",
                                "models/CesiumMilkTruck.glb",
                                "models/Duck.glb",
                                "models/DuckDraco.glb",
                                "models/DuckQuantized.glb",
                                "models/EmissiveStrengthTest.glb",
                                "models/InterpolationTest.glb",
                                "models/MetalRoughSpheresNoTextures.glb",
                                "models/MultiUVTest.glb",
                                "models/NegativeScaleTest.glb",
                                "models/NormalTangentTest.glb",
                                "models/OrientationTest.glb",
                                "models/RiggedFigure.glb",
                                "models/RiggedSimple.glb",
                                "models/SimpleSparseAccessor.glb",
                                "models/TextureCoordinateTest.glb",
                                "models/TextureSettingsTest.glb",
                                "models/TextureTransformTest.glb",
                                "models/UnlitTest.glb",
                                "models/VertexColorTest.glb",
                                "models/WaterBottle.glb",
                                "source/Models/AnimatedCube/glTF/AnimatedCube.gltf",
                                "source/Models/Duck/glTF-Draco/Duck.gltf",
                                "source/Models/Duck/glTF-Quantized/Duck.gltf",
                                "source/Models/SimpleSparseAccessor/glTF/SimpleSparseAccessor.gltf",
                                "source/Models/TextureTransformTest/glTF/TextureTransformTest.gltf"};

// Reading and converting a sample file, images decoded (no display needed).
void LoadSample(benchmark::State& state, const std::string& name) {
    const std::string path = std::string(ARCLASS_GLTF_SAMPLES) + "/" + name;
    for (auto _ : state) {
        // The file is opened again on each pass, so reading it is part of the time, and so is
        // freeing the model at the end of the pass.
        auto model = LoadGltfFile(path);
        if (!model) {
            state.SkipWithError("cannot load");
            return;
        }
        benchmark::DoNotOptimize(model);
    }
}

// The registrations run while this constant is initialised, before main starts the benchmarks,
// because the names are put together from lists.
const int kRegistered = [] {
    for (const char* module : {"human_heart", "solar_system", "skeleton", "plant_cell", "simple_pendulum",
                               "rocket_launch", "digestive_system", "human_eye", "plant_challenge"}) {
        // The lambda keeps its own copy of the name and reads the bundle only when the benchmark
        // is run, so filtered-out models cost nothing. The read happens before the timed loop.
        benchmark::RegisterBenchmark(
            ("GltfModel/" + std::string(module)).c_str(),
            [m = std::string(module)](benchmark::State& s) { GltfModel(s, BundleModel(m)); })
            ->ArgName("basic")
            ->Arg(0)
            ->Arg(1)
            ->MeasureProcessCPUTime()
            ->Unit(benchmark::kMillisecond)
            ->MinTime(1);
    }
    // Spheres filling the view: 100 rings by 250 segments (50,000 triangles) and 500 by 500.
    for (auto [name, rings, segments] :
         {std::tuple{"sphere50k", 100, 250}, std::tuple{"sphere500k", 500, 500}}) {
        // The named captures are needed because C++17 does not let a lambda capture structured
        // bindings directly. The sphere is generated anew for each run, outside the timed loop.
        benchmark::RegisterBenchmark(
            ("GltfModel/" + std::string(name)).c_str(),
            [r = rings, s = segments](benchmark::State& state) { GltfModel(state, SphereGlb(r, s)); })
            ->ArgName("basic")
            ->Arg(0)
            ->Arg(1)
            ->MeasureProcessCPUTime()
            ->Unit(benchmark::kMillisecond)
            ->MinTime(1);
    }
    // Registered on its own because this model is a plain file among the samples, not part of a
    // demo bundle.
    benchmark::RegisterBenchmark(
        "GltfModel/CesiumMan",
        [](benchmark::State& s) {
            GltfModel(s, ReadAll(std::string(ARCLASS_GLTF_SAMPLES) + "/models/CesiumMan.glb"));
        })
        ->ArgName("basic")
        ->Arg(0)
        ->Arg(1)
        ->MeasureProcessCPUTime()
        ->Unit(benchmark::kMillisecond)
        ->MinTime(1);
    for (const char* name : kSamples) {
        // Unlike the GltfModel entries, these open no window. Wall time decides how many
        // iterations are run, since processor time summed over several threads can exceed it.
        benchmark::RegisterBenchmark(("LoadSample/" + std::string(name)).c_str(),
                                     [n = std::string(name)](benchmark::State& s) { LoadSample(s, n); })
            // Images decode on worker threads: their processor time counts too.
            ->MeasureProcessCPUTime()
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
    }
    return 0;
}();

} // namespace

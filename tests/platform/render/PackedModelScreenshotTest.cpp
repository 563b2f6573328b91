/*
 * Measures whether compressing a model changes how it looks. Each model is drawn as authored,
 * packed with meshopt or Draco, drawn again and compared pixel by pixel; a third drawing of the
 * empty stage shows that the measure can tell a difference. The drawings of one model share a
 * camera placed by the first of them, so the authored form must come first and the framing must be
 * reset before the next model. Without a display the test is skipped.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "platform/bundles/ZipArchive.h"
#include "platform/engine/Engine.h"
#include "platform/engine/components/Camera.h"
#include "platform/engine/components/Light.h"
#include "platform/engine/components/Renderer.h"
#include "platform/render/GlbDracoCompression.h"
#include "platform/render/GlbMeshoptCompression.h"
#include "platform/render/GlbQuantization.h"
#include "platform/render/ImageFiles.h"
#include "platform/render/ModelRenderer.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/SdlWindow.h"

namespace {

const std::string kSampleFolder = ARCLASS_GLTF_SAMPLES;
constexpr int kFrameSize = 320;

// How far two frames are apart: the mean absolute difference of their colour channels
// (0 to 255) and the peak signal-to-noise ratio in decibels.
struct Difference {
    double mean = 0;
    double psnr = 0;
};

// Expects two frames of equal size with four bytes a pixel. If one is longer, its rest is ignored;
// two empty frames count as equal.
Difference Compare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    double sum = 0, squares = 0;
    size_t n = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        // Every fourth byte is alpha, which is left out so that it does not dilute the colour
        // difference.
        if (i % 4 == 3)
            continue;
        const double d = std::abs(static_cast<int>(a[i]) - static_cast<int>(b[i]));
        sum += d;
        squares += d * d;
        ++n;
    }
    // The floor of 1 avoids a division by zero when nothing was compared.
    const double mse = squares / static_cast<double>(std::max<size_t>(n, 1));
    // Equal frames would give an infinite ratio, so 99 stands in for it. As a measure, a mean
    // square of about 2.06 gives 10 * log10(65025 / 2.06), or 45 dB.
    return {sum / static_cast<double>(std::max<size_t>(n, 1)),
            mse > 0 ? 10 * std::log10(255.0 * 255.0 / mse) : 99.0};
}

// A model as the viewer stage shows it: alone, framed from the front by its file's
// bounds, with the key light and the studio around it.
class PackedModelScreenshot : public ::testing::Test {
  public:
#if defined(__SANITIZE_ADDRESS__)
    // Declared first, so leak tracking is off before the other members are made and until after
    // they are destroyed.
    __lsan::ScopedDisabler driverAllocations; // the display connection and Mesa's compiler
#endif
    void SetUp() override {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no display (run under xvfb-run)";
        // The window comes before the renderer, whose GL calls need the context that the window
        // brings.
        window = SdlWindow::Open({"test", kFrameSize, kFrameSize, false, false, true});
        ASSERT_NE(window, nullptr);
        renderer = std::make_unique<GlRenderer>();
        sceneRenderer = std::make_unique<SceneRenderer>(*renderer);
        sceneRenderer->SetTargetSize(kFrameSize, kFrameSize);
        engine.ScreenState().width = kFrameSize;
        engine.ScreenState().height = kFrameSize;
        engine.AddService(sceneRenderer.get());
    }
    void TearDown() override {
        // After a skipped SetUp there is no scene renderer to remove. Otherwise the engine holds a
        // plain pointer to it and outlives it, so the pointer must be taken out here.
        if (sceneRenderer)
            engine.RemoveService(sceneRenderer.get());
        engine.ActiveScene().DiscardAll();
    }

    // The frame with `glb` on the stage; the camera is placed by the first model drawn,
    // so that every form of one model is seen from the same place.
    std::vector<uint8_t> Draw(const std::string& glb, const std::string& label) {
        Scene& scene = engine.ActiveScene();
        // The engine is shared by all drawings, so the model, camera and light of the last one are
        // cleared first.
        scene.DiscardAll();
        // An empty string leaves the stage bare, with the camera and light placed as before.
        if (!glb.empty()) {
            auto* model = scene.CreateObject("Model")->AddComponent<ModelRenderer>();
            std::string error;
            EXPECT_TRUE(model->Build(glb, label, error)) << error;
            if (!framed_) {
                // Starting with no box, rather than an empty one at the origin, keeps the origin
                // from being drawn into the bounds of a model that lies elsewhere.
                std::optional<Bounds> bounds;
                for (Renderer* r : model->Object().GetComponentsInChildren<Renderer>()) {
                    if (!bounds) {
                        bounds = r->Bounds();
                    } else {
                        bounds->Encapsulate(r->Bounds().min());
                        bounds->Encapsulate(r->Bounds().max());
                    }
                }
                framed_ = bounds.value_or(Bounds{});
            }
        }
        const Bounds b = framed_.value_or(Bounds{});
        // The floor keeps the two clip planes apart and the camera off its target when the bounds
        // have no size.
        const float radius = std::max(b.extents.Magnitude(), 1e-3f);
        auto* camera = scene.CreateObject("Camera")->AddComponent<Camera>();
        camera->nearClipPlane = radius * 0.05f;
        camera->farClipPlane = radius * 20;
        // The distance is 1.02 / tan(30 degrees), about 1.77 times the radius. A sphere of that
        // radius thus lies between 0.77 and 2.77 radii away, well inside the clip planes at 0.05
        // and 20.
        camera->GetTransform().SetPosition(b.center + Vector3{0.3f, 0.4f, -1}.Normalized() *
                                                          (radius / std::tan(30 * 3.14159f / 180) * 1.02f));
        camera->GetTransform().LookAt(b.center);
        auto* light = scene.CreateObject("Key")->AddComponent<Light>();
        // The light stays at the origin, so the point it looks at is also the direction it shines
        // in.
        light->GetTransform().LookAt({-0.3f, -1.0f, 0.6f});
        engine.Frame();
        std::vector<uint8_t> px = renderer->ReadPixels();
        if (const char* dir = std::getenv("ARCLASS_RENDER_DIR"))
            WritePng(std::string(dir) + "/packed-" + label + ".png", kFrameSize, kFrameSize, px);
        return px;
    }

    Engine engine{std::make_unique<FixedStepClock>(0.02)};
    std::unique_ptr<SdlWindow> window;
    std::unique_ptr<GlRenderer> renderer;
    std::unique_ptr<SceneRenderer> sceneRenderer;
    // Empty until the first model is drawn; a test clears it to let the next model place the
    // camera.
    std::optional<Bounds> framed_;
};

// A file that cannot be opened gives an empty string, which the test checks for.
std::string SampleModel(const std::string& name) {
    std::ifstream in(kSampleFolder + "/models/" + name + ".glb", std::ios::binary);
    return {(std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()};
}

// The bundle's name is also the name of the model inside it. A zip that does not open gives an
// empty string.
std::string DemoModel(const std::string& bundle) {
    std::string error, glb;
    auto zip = ZipArchive::Open(std::string(ARCLASS_DEMO_BUNDLES) + "/" + bundle + ".zip", error);
    if (zip)
        zip->Read("models/" + bundle + ".glb", 1 << 26, glb, error);
    return glb;
}

std::string Meshopt(const std::string& glb) {
    // Positions are quantized first and the result is compressed. If the first step fails the
    // second is not run, and `error` tells why.
    std::string quantized, out, error;
    EXPECT_TRUE(QuantizeGlbGeometry(glb, quantized, error) && CompressGlbMeshopt(quantized, out, error))
        << error;
    return out;
}

std::string Draco(const std::string& glb) {
    std::string out, error;
    EXPECT_TRUE(CompressGlbDraco(glb, out, error)) << error;
    return out;
}

// Packing leaves no visible difference: each model's frame compressed against its frame
// as authored. An empty stage against the model shows what a visible difference measures.
TEST_F(PackedModelScreenshot, CompressedModelsLookAsAuthored) {
    struct Probe {
        const char* model;
        bool demo; // from a demo bundle; else a sample model
        std::function<std::string(const std::string&)> pack;
        const char* how;
        double maxMean;
        double minPsnr;
    } probes[] = {
        {"human_heart", true, Meshopt, "meshopt", 0.25, 45},
        {"human_heart", true, Draco, "draco", 0.25, 45},
        {"solar_system", true, Meshopt, "meshopt", 0.25, 45},
        {"Duck", false, Meshopt, "meshopt", 0.25, 45},
        {"Duck", false, Draco, "draco", 0.25, 45},
        {"NormalTangentTest", false, Meshopt, "meshopt", 0.25, 45},
        // Repeating textures: coordinates outside 0..1 through a texture transform.
        {"BoxTextured", false, Meshopt, "meshopt", 0.25, 45},
        {"TextureSettingsTest", false, Meshopt, "meshopt", 0.25, 45},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(std::string(p.model) + " " + p.how);
        // Only the sample models depend on the folder; the demo models are compared even without
        // it.
        if (!p.demo && !std::filesystem::exists(kSampleFolder))
            continue;
        const std::string glb = p.demo ? DemoModel(p.model) : SampleModel(p.model);
        ASSERT_FALSE(glb.empty());
        // Without this the model would be drawn with the camera placed for the one before it.
        framed_.reset();
        const std::vector<uint8_t> authored = Draw(glb, p.model);
        const std::vector<uint8_t> packed = Draw(p.pack(glb), std::string(p.model) + "-" + p.how);
        const Difference d = Compare(authored, packed);
        std::printf("%s %s: mean difference %.3f, PSNR %.1f dB\n", p.model, p.how, d.mean, d.psnr);
        // The two limits catch different faults. If one channel in a hundred is off by 20, the
        // mean is only 0.2 and passes, but the mean square of 4 gives 42.1 dB and fails.
        EXPECT_LE(d.mean, p.maxMean) << "PSNR " << d.psnr;
        EXPECT_GE(d.psnr, p.minPsnr) << "mean " << d.mean;
        // The same measure sees the model itself.
        const Difference gone = Compare(authored, Draw("", std::string(p.model) + "-empty"));
        // The missing model must move the mean by more than 1.0, four times the limit; a camera
        // that looked past the model would fail here.
        EXPECT_GT(gone.mean, p.maxMean * 4);
        EXPECT_LT(gone.psnr, p.minPsnr);
    }
}

} // namespace

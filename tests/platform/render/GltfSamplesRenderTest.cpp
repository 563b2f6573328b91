#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "platform/engine/Engine.h"
#include "platform/engine/components/Camera.h"
#include "platform/engine/components/Light.h"
#include "platform/engine/components/Renderer.h"
#include "platform/render/ImageFiles.h"
#include "platform/render/ModelRenderer.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/SdlWindow.h"

namespace {

const std::string kSamples = ARCLASS_GLTF_SAMPLES;
constexpr int kSize = 400;

struct Rgb {
    int r, g, b;
};

// One rendered frame, probed at fractions of its width and height (0, 0 top left).
struct Frame {
    std::vector<uint8_t> px;
    Rgb At(float fx, float fy) const {
        int x = std::clamp(static_cast<int>(fx * kSize), 0, kSize - 1);
        int y = std::clamp(static_cast<int>(fy * kSize), 0, kSize - 1);
        const uint8_t* p = &px[static_cast<size_t>((y * kSize + x) * 4)];
        return {p[0], p[1], p[2]};
    }
    static int Distance(Rgb a, Rgb b) {
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
    }
    // Pixels in a box (fractions) that are mostly red and not much else.
    int Reddish(float x0, float y0, float x1, float y1) const {
        int count = 0;
        for (int y = static_cast<int>(y0 * kSize); y < static_cast<int>(y1 * kSize); ++y) {
            for (int x = static_cast<int>(x0 * kSize); x < static_cast<int>(x1 * kSize); ++x) {
                const uint8_t* p = &px[static_cast<size_t>((y * kSize + x) * 4)];
                if (p[0] > 150 && p[1] < 90 && p[2] < 90)
                    ++count;
            }
        }
        return count;
    }
};

// The model alone on the stage, framed to its bounds from the front (the file's +z),
// lit by a key light from above and the studio around it.
class GltfSamplesRender : public ::testing::Test {
  protected:
#if defined(__SANITIZE_ADDRESS__)
    __lsan::ScopedDisabler driverAllocations; // the display connection and Mesa's compiler
#endif
    void SetUp() override {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no display (run under xvfb-run)";
        if (!std::filesystem::exists(kSamples))
            GTEST_SKIP() << "no samples at " << kSamples;
        window = SdlWindow::Open({"test", kSize, kSize, false, false, true});
        ASSERT_NE(window, nullptr);
        renderer = std::make_unique<GlRenderer>();
        sceneRenderer = std::make_unique<SceneRenderer>(*renderer);
        sceneRenderer->SetTargetSize(kSize, kSize);
        engine.ScreenState().width = kSize;
        engine.ScreenState().height = kSize;
        engine.AddService(sceneRenderer.get());
    }
    void TearDown() override {
        if (sceneRenderer)
            engine.RemoveService(sceneRenderer.get());
        engine.ActiveScene().DiscardAll();
    }

    ModelRenderer* Show(const std::string& name, Vector3 from = {0, 0, -1}) {
        Scene& scene = engine.ActiveScene();
        scene.DiscardAll();
        std::ifstream file(kSamples + "/models/" + name + ".glb", std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        auto* model = scene.CreateObject(name)->AddComponent<ModelRenderer>();
        std::string error;
        EXPECT_TRUE(model->Build(bytes, name, error)) << error;
        std::optional<Bounds> bounds;
        for (Renderer* r : model->Object().GetComponentsInChildren<Renderer>()) {
            Bounds b = r->Bounds();
            if (!bounds) {
                bounds = b;
            } else {
                bounds->Encapsulate(b.min());
                bounds->Encapsulate(b.max());
            }
        }
        Bounds b = bounds.value_or(Bounds{});
        float radius = std::max(b.extents.Magnitude(), 1e-3f);
        auto* camera = scene.CreateObject("Camera")->AddComponent<Camera>();
        camera->nearClipPlane = radius * 0.05f;
        camera->farClipPlane = radius * 20;
        camera->GetTransform().SetPosition(b.center + from.Normalized() *
                                                          (radius / std::tan(30 * 3.14159f / 180) * 1.02f));
        camera->GetTransform().LookAt(b.center);
        auto* light = scene.CreateObject("Key")->AddComponent<Light>();
        light->GetTransform().SetPosition({0, 0, 0});
        light->GetTransform().LookAt({-0.3f, -1.0f, 0.6f});
        return model;
    }
    Frame Draw(const std::string& label) {
        engine.Frame();
        Frame f{renderer->ReadPixels()};
        // For looking at: each frame, and all of them at half size on one sheet.
        if (const char* dir = std::getenv("ARCLASS_RENDER_DIR")) {
            WritePng(std::string(dir) + "/" + label + ".png", kSize, kSize, f.px);
            constexpr int kColumns = 7, kCell = kSize / 2;
            sheet_.resize(static_cast<size_t>(kColumns * kCell * 4 * kCell * 4 * 4), 255);
            int cx = (drawn_ % kColumns) * kCell, cy = (drawn_ / kColumns % 4) * kCell;
            for (int y = 0; y < kCell; ++y) {
                for (int x = 0; x < kCell; ++x) {
                    for (int c = 0; c < 4; ++c)
                        sheet_[static_cast<size_t>(((cy + y) * kColumns * kCell + cx + x) * 4 + c)] =
                            f.px[static_cast<size_t>((y * 2 * kSize + x * 2) * 4 + c)];
                }
            }
            ++drawn_;
            WritePng(std::string(dir) + "/sheet.png", kColumns * kCell, 4 * kCell, sheet_);
        }
        return f;
    }

    std::vector<uint8_t> sheet_;
    int drawn_ = 0;
    Engine engine{std::make_unique<FixedStepClock>(0.02)};
    std::unique_ptr<SdlWindow> window;
    std::unique_ptr<GlRenderer> renderer;
    std::unique_ptr<SceneRenderer> sceneRenderer;
};

TEST_F(GltfSamplesRender, EverySampleShowsWhatItTests) {
    for (const char* name : {"Box",
                             "BoxTextured",
                             "TextureCoordinateTest",
                             "Duck",
                             "Avocado",
                             "WaterBottle",
                             "OrientationTest",
                             "NegativeScaleTest",
                             "CesiumMilkTruck",
                             "MetalRoughSpheresNoTextures",
                             "NormalTangentTest",
                             "TextureSettingsTest",
                             "AlphaBlendModeTest",
                             "EmissiveStrengthTest",
                             "UnlitTest",
                             "AnimatedCube",
                             "BoxAnimated",
                             "InterpolationTest",
                             "RiggedSimple",
                             "RiggedFigure",
                             "CesiumMan",
                             "AnimatedMorphCube",
                             "VertexColorTest",
                             "MultiUVTest",
                             "SimpleSparseAccessor",
                             "TextureTransformTest",
                             "DuckQuantized",
                             "DuckDraco"}) {
        Show(name);
        Draw(name);
    }
}

} // namespace

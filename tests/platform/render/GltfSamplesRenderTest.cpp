/*
 * Loads sample models one at a time, draws a frame of each and judges it by its pixels. The
 * fixture opens a window and joins renderer, scene renderer and engine; Show or ShowFile then
 * replaces the scene with one model, a camera and a light, and Draw runs a frame and returns its
 * pixels. A table of probes pairs each model with the check that suits it, and they run in turn on
 * the same fixture. Without a display or the sample folder the test is skipped.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <unistd.h>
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
#include "tests/platform/render/GltfTextFixture.h"

namespace {

const std::string kSamples = ARCLASS_GLTF_SAMPLES;
// Frames are square with this side. The probes below use fixed pixel positions measured at 400, so
// a change here means measuring them again.
constexpr int kSize = 400;

struct Rgb {
    int r, g, b;
};

// One rendered frame, probed at fractions of its width and height (0, 0 top left).
struct Frame {
    // Four bytes per pixel, row by row from the top.
    std::vector<uint8_t> px;
    Rgb At(float fx, float fy) const {
        // A fraction of 1 would give 400, one past the last column; the clamp brings it to 399.
        // Points outside the frame read the nearest edge pixel.
        int x = std::clamp(static_cast<int>(fx * kSize), 0, kSize - 1);
        int y = std::clamp(static_cast<int>(fy * kSize), 0, kSize - 1);
        const uint8_t* p = &px[static_cast<size_t>((y * kSize + x) * 4)];
        return {p[0], p[1], p[2]};
    }
    // Sum of the three channel differences, from 0 for equal colours to 765 between black and
    // white.
    static int Distance(Rgb a, Rgb b) {
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
    }
    // Pixels in a box (fractions) that are mostly red and not much else.
    int Reddish(float x0, float y0, float x1, float y1) const {
        // The box excludes its right and lower edge and isn't clamped, so the fractions must stay
        // within 0 and 1.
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
  public:
#if defined(__SANITIZE_ADDRESS__)
    // As a member it covers the whole life of the fixture: leaks of memory allocated on this
    // thread in that time go unreported, the test's own included.
    __lsan::ScopedDisabler driverAllocations; // the display connection and Mesa's compiler
#endif
    // A skip or a failed assertion returns from here early and leaves the later pointers null, and
    // TearDown still runs after that.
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
        // The engine was given a bare pointer and outlives the scene renderer, so the service has
        // to be taken out before the members are destroyed. It is null when SetUp stopped early.
        if (sceneRenderer)
            engine.RemoveService(sceneRenderer.get());
        engine.ActiveScene().DiscardAll();
    }

    // The default direction puts the camera on the negative z side, which is the file's +z after
    // the loader mirrors that axis.
    ModelRenderer* Show(const std::string& name, Vector3 from = {0, 0, -1}) {
        return ShowFile(kSamples + "/models/" + name + ".glb", from);
    }
    // Clears whatever was shown before, so one test can call it repeatedly. Only the direction of
    // from counts; the distance comes from the size of the model.
    ModelRenderer* ShowFile(const std::string& path, Vector3 from) {
        Scene& scene = engine.ActiveScene();
        scene.DiscardAll();
        auto* model = scene.CreateObject("Model")->AddComponent<ModelRenderer>();
        std::string error;
        // Not fatal, since an ASSERT can't be used in a function that returns a value. After a
        // failed load the code goes on with whatever renderers there are.
        EXPECT_TRUE(model->BuildFile(path, error)) << error;
        // Stays empty until the first renderer, so that the union starts from a real box and
        // doesn't take in the origin by accident.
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
        // Half the diagonal of the box. The lower limit keeps the camera distance and clip planes
        // above zero for an empty or pointlike model.
        float radius = std::max(b.extents.Magnitude(), 1e-3f);
        camera = scene.CreateObject("Camera")->AddComponent<Camera>();
        camera->nearClipPlane = radius * 0.05f;
        camera->farClipPlane = radius * 20;
        // The distance is radius / tan(30°) * 1.02, about 1.77 radii. The model's bounding sphere
        // then lies between 0.77 and 2.77 radii from the camera, well inside the clip planes at
        // 0.05 and 20.
        camera->GetTransform().SetPosition(b.center + from.Normalized() *
                                                          (radius / std::tan(30 * 3.14159f / 180) * 1.02f));
        camera->GetTransform().LookAt(b.center);
        auto* light = scene.CreateObject("Key")->AddComponent<Light>();
        // With the light at the origin, the point it looks at is also its direction: downwards,
        // and away from a camera in front, so the faces turned to that camera are lit.
        light->GetTransform().SetPosition({0, 0, 0});
        light->GetTransform().LookAt({-0.3f, -1.0f, 0.6f});
        return model;
    }
    // Runs one engine frame and reads it back. The label only names the picture, so drawing twice
    // with one label keeps just the later file, while the sheet gets both.
    Frame Draw(const std::string& label) {
        engine.Frame();
        Frame f{renderer->ReadPixels()};
        // For looking at: each frame, and all of them at half size on one sheet.
        if (const char* dir = std::getenv("ARCLASS_RENDER_DIR")) {
            WritePng(std::string(dir) + "/" + label + ".png", kSize, kSize, f.px);
            constexpr int kColumns = 7, kCell = kSize / 2;
            // Fills with white on the first call only; later calls ask for the same size and keep
            // the cells already drawn.
            sheet_.resize(static_cast<size_t>(kColumns * kCell * 4 * kCell * 4 * 4), 255);
            // Cells fill left to right, then down: with 9 frames drawn the next goes to x 400, y
            // 200. After 28 the sheet starts over at the first cell.
            int cx = (drawn_ % kColumns) * kCell, cy = (drawn_ / kColumns % 4) * kCell;
            for (int y = 0; y < kCell; ++y) {
                for (int x = 0; x < kCell; ++x) {
                    // Halves the size by taking every second pixel of every second row, without
                    // averaging.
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

    // Where a point of the world is in the frame, as fractions from the top left.
    Rgb Seen(const Frame& f, Vector3 world) const {
        // Uses the camera of the latest ShowFile. Viewport y runs upwards and frame rows run
        // downwards, hence the flip.
        Vector3 v = camera->WorldToViewportPoint(world);
        return f.At(v.x, 1 - v.y);
    }

    // Belongs to the scene and is replaced by each ShowFile, so a copy kept from before that call
    // must not be used.
    Camera* camera = nullptr;
    std::vector<uint8_t> sheet_;
    int drawn_ = 0;
    // Members are destroyed from the bottom up: the scene renderer goes before the renderer it
    // refers to, then the window, and the engine after them.
    Engine engine{std::make_unique<FixedStepClock>(0.02)};
    std::unique_ptr<SdlWindow> window;
    std::unique_ptr<GlRenderer> renderer;
    std::unique_ptr<SceneRenderer> sceneRenderer;
};

// Distinct colours (in steps of 32) in a box of the frame, in pixel coordinates.
int Colours(const Frame& f, int x0, int y0, int x1, int y1) {
    std::set<int> seen;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const uint8_t* p = &f.px[static_cast<size_t>((y * kSize + x) * 4)];
            // Each channel falls into one of 8 steps and the three are packed into one number:
            // 255, 128, 0 becomes 7 * 64 + 4 * 8 + 0 = 480.
            seen.insert((p[0] / 32) * 64 + (p[1] / 32) * 8 + p[2] / 32);
        }
    }
    return static_cast<int>(seen.size());
}

// Weighted brightness in whole numbers from 0 to 255; pure green gives 153, pure red 76 and pure
// blue 25.
int Luminance(Rgb c) {
    return (c.r * 3 + c.g * 6 + c.b) / 10;
}

Rgb Px(const Frame& f, int x, int y) {
    // Aims at the middle of the pixel, so that rounding in the division and the multiplication in
    // At can't slip to the neighbour.
    return f.At((x + 0.5f) / kSize, (y + 0.5f) / kSize);
}

// Pixels whose colour has one strong channel (0 red, 1 green, 2 blue) over the others.
int Strong(const Frame& f, int channel) {
    int count = 0;
    for (size_t i = 0; i < f.px.size(); i += 4) {
        int c[3] = {f.px[i], f.px[i + 1], f.px[i + 2]};
        // The modulo picks the two remaining channels. 200, 40, 40 counts as red, but yellow at
        // 200, 200, 0 counts for no channel.
        int other = std::max(c[(channel + 1) % 3], c[(channel + 2) % 3]);
        if (c[channel] > 150 && other < 90)
            ++count;
    }
    return count;
}

// Both frames must have the same size. A pixel counts when its channel differences add up to more
// than 30, which leaves out slight shading differences.
int Changed(const Frame& a, const Frame& b) {
    int count = 0;
    for (size_t i = 0; i < a.px.size(); i += 4) {
        if (std::abs(a.px[i] - b.px[i]) + std::abs(a.px[i + 1] - b.px[i + 1]) +
                std::abs(a.px[i + 2] - b.px[i + 2]) >
            30)
            ++count;
    }
    return count;
}

// The two-lights floor as a file the model loader can read.
std::string TwoLightsModel(int dimLights) {
    const std::string path = ::testing::TempDir() + "/two-lights-" + std::to_string(getpid()) + ".gltf";
    // The temporary stream closes at the end of this statement, so the file is complete when the
    // path is returned. The process id keeps parallel runs apart, and the caller deletes the file.
    std::ofstream(path) << TwoLightsGltf(false, dimLights);
    return path;
}

// One row of the table: the name handed to the check, what the picture should prove (printed when
// it fails), and the check itself.
struct Probe {
    const char* model;
    const char* tests;
    std::function<void(GltfSamplesRender&, const std::string&)> check;
};

// All probes share one window and renderer, so a probe has to show its own model first and undo
// any renderer setting it changes. A fatal assertion inside a check only leaves that check, and
// the next probes still run.
TEST_F(GltfSamplesRender, EachSampleShowsWhatItTests) {
    // The first clip at its start and halfway through look different.
    auto moves = [](GltfSamplesRender& t, const std::string& name) {
        ModelRenderer* model = t.Show(name);
        ASSERT_FALSE(model->Clips().empty()) << name;
        ASSERT_TRUE(model->Sample("0", 0));
        Frame start = t.Draw(name + "_start");
        // Halfway and not at the end, because a clip that loops may finish in the pose it started
        // from.
        ASSERT_TRUE(model->Sample("0", model->ClipLength("0") * 0.5f));
        Frame middle = t.Draw(name + "_middle");
        EXPECT_GT(Changed(start, middle), 300) << name;
    };
    // The middle of the frame shows several colours, and not mostly white.
    auto notSolidWhite = [](GltfSamplesRender& t, const std::string& name) {
        t.Show(name);
        Frame f = t.Draw(name);
        EXPECT_GE(Colours(f, 160, 120, 240, 280), 4);
        int white = 0;
        // Steps of 4 over an area of 80 by 160 give 20 * 40 = 800 samples, so fewer than a quarter
        // may be nearly white.
        for (int y = 120; y < 280; y += 4) {
            for (int x = 160; x < 240; x += 4)
                white += Luminance(Px(f, x, y)) > 235;
        }
        EXPECT_LT(white, 200) << "of 800 probed";
    };
    const Probe probes[] = {
        {"BoxTextured", "every face shows the texture (samplers repeat)",
         [](GltfSamplesRender& t, const std::string& name) {
             // The views from above and below lean slightly along z, which keeps the line of sight
             // from being exactly vertical, where looking at a point leaves the roll undefined.
             const Vector3 sides[] = {{0, 0, -1}, {0, 0, 1},     {1, 0, 0},
                                      {-1, 0, 0}, {0, 1, 0.01f}, {0, -1, 0.01f}};
             for (Vector3 side : sides) {
                 t.Show(name, side);
                 Frame f = t.Draw(name);
                 EXPECT_GE(Colours(f, 150, 150, 250, 250), 3)
                     << "a plain face seen from " << side.x << "," << side.y << "," << side.z;
             }
         }},
        {"TextureSettingsTest", "no red: wrap modes and filters as the samplers say",
         [](GltfSamplesRender& t, const std::string& name) {
             t.Show(name);
             EXPECT_LT(Strong(t.Draw(name), 0), 20);
         }},
        {"MetalRoughSpheresNoTextures", "smooth and rough spheres differ along a row",
         [](GltfSamplesRender& t, const std::string& name) {
             t.Show(name);
             Frame f = t.Draw(name);
             for (int y : {59, 302}) // the upper half of the top (metal) and bottom (plastic) rows
                 EXPECT_GT(Frame::Distance(Px(f, 85, y), Px(f, 334, y)), 30) << "row at " << y;
         }},
        {"NormalTangentTest", "normal-mapped cells are not flat",
         [](GltfSamplesRender& t, const std::string& name) {
             t.Show(name);
             Frame f = t.Draw(name);
             // Scans 34 neighbouring pixels of one row: a flat surface would have nearly even
             // brightness, while a bumpy one spreads by more than 40.
             int lo = 255, hi = 0;
             for (int x = 64; x < 98; ++x) {
                 lo = std::min(lo, Luminance(Px(f, x, 85)));
                 hi = std::max(hi, Luminance(Px(f, x, 85)));
             }
             EXPECT_GT(hi - lo, 40);
         }},
        {"EmissiveStrengthTest", "emission grows with the strength",
         [](GltfSamplesRender& t, const std::string& name) {
             t.Show(name);
             Frame f = t.Draw(name);
             // Starts below any brightness, so the first cube passes even if black. Each next one
             // must be strictly brighter, so two cubes both clipped to full white would fail.
             int previous = -1;
             for (int x : {77, 139, 200, 261, 322}) {
                 int l = Luminance(Px(f, x, 178));
                 EXPECT_GT(l, previous) << "the cube at " << x;
                 previous = l;
             }
         }},
        {"VertexColorTest", "vertex colours show",
         [](GltfSamplesRender& t, const std::string& name) {
             t.Show(name);
             Frame f = t.Draw(name);
             for (int channel : {0, 1, 2})
                 EXPECT_GT(Strong(f, channel), 300) << "channel " << channel;
         }},
        {"TextureTransformTest",
         "offsets applied: each quad shows its own colour, none the untransformed one",
         [](GltfSamplesRender& t, const std::string& name) {
             t.Show(name);
             Frame f = t.Draw(name);
             Rgb u = Px(f, 48, 100), v = Px(f, 158, 100), uv = Px(f, 268, 100);
             EXPECT_TRUE(u.g > 180 && u.r < 120 && u.b < 120) << u.r << "," << u.g << "," << u.b;
             EXPECT_TRUE(v.b > 180 && v.r < 120 && v.g < 120) << v.r << "," << v.g << "," << v.b;
             EXPECT_TRUE(uv.g > 180 && uv.b > 180 && uv.r < 120) << uv.r << "," << uv.g << "," << uv.b;
         }},
        {"TwoLights (made here)", "every light of the model, with its range and its cone",
         [](GltfSamplesRender& t, const std::string&) {
             // The third time eight weak lights come first in the file: the two must still be
             // among the eight drawn on the floor, chosen by what reaches it.
             const struct {
                 RenderQuality quality;
                 int dimLights;
                 const char* label;
             } cases[] = {{RenderQuality::Full, 0, "TwoLights_full"},
                          {RenderQuality::Basic, 0, "TwoLights_basic"},
                          {RenderQuality::Full, 8, "TwoLights_among_ten"}};
             for (const auto& c : cases) {
                 SCOPED_TRACE(c.label);
                 t.renderer->SetQuality(c.quality);
                 const std::string file = TwoLightsModel(c.dimLights);
                 t.ShowFile(file, {0, 1, -0.3f});
                 // Removed before the first frame is drawn, so BuildFile must have read all it
                 // needs by then.
                 std::filesystem::remove(file);
                 Frame f = t.Draw(c.label);
                 // In the engine's axes the file's z is mirrored; the floor is at y 0.
                 Rgb green = t.Seen(f, {-1.5f, 0, 0}), red = t.Seen(f, {1.5f, 0, 0});
                 Rgb outsideCone = t.Seen(f, {1.5f, 0, 0.7f}), beyondRange = t.Seen(f, {0.3f, 0, 0});
                 // Compares channels, not absolute brightness: neutral light from the surroundings
                 // adds about the same to red and green and drops out of the difference.
                 EXPECT_GT(green.g - green.r, 60) << green.r << "," << green.g << "," << green.b;
                 EXPECT_GT(red.r - red.g, 60)
                     << "lit only by the second light: " << red.r << "," << red.g << "," << red.b;
                 // Relative to the lit spot: with a red excess of 90 there, less than 30 may
                 // remain here.
                 EXPECT_LT(outsideCone.r - outsideCone.g, (red.r - red.g) / 3)
                     << "outside the cone: " << outsideCone.r << "," << outsideCone.g << "," << outsideCone.b;
                 EXPECT_LT(std::abs(beyondRange.g - beyondRange.r), 25)
                     << "beyond the green light's range: " << beyondRange.r << "," << beyondRange.g << ","
                     << beyondRange.b;
             }
             // The renderer is shared with the probes that follow, so the last case must not leave
             // its quality to chance.
             t.renderer->SetQuality(RenderQuality::Full);
         }},
        {"WaterBottle", "emission only where its texture glows: not solid white", notSolidWhite},
        {"MultiUVTest", "both texture coordinate sets show: not solid white", notSolidWhite},
        {"RiggedSimple", "the skin follows its bones", moves},
        {"RiggedFigure", "the skin follows its bones", moves},
        {"CesiumMan", "the skin follows its bones", moves},
        {"AnimatedMorphCube", "morph weights move the vertices", moves},
    };
    for (const Probe& probe : probes) {
        // Names the model and its purpose in any failure reported from within the check.
        SCOPED_TRACE(std::string(probe.model) + ": " + probe.tests);
        probe.check(*this, probe.model);
    }
}

} // namespace

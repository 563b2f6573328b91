#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "platform/render/GlRenderer.h"
#include "platform/render/ImageFiles.h"
#include "platform/render/SdlWindow.h"
#include "platform/render/Theme.h"
#include "platform/render/UiPainter.h"
#include "platform/text/TextLayout.h"

namespace {

struct Rgba {
    int r, g, b, a;
};

class Picture {
  public:
    Picture(int width, int height, std::vector<uint8_t> pixels)
        : w(width), h(height), px(std::move(pixels)) {}
    // x, y in pixels from the bottom left, as the renderer draws.
    Rgba At(int x, int y) const {
        const uint8_t* p = &px[static_cast<size_t>(((h - 1 - y) * w + x) * 4)];
        return {p[0], p[1], p[2], p[3]};
    }
    // Pixels in the rectangle that differ clearly from `background`.
    int CountDifferent(Rect r, Color background) const {
        Color32 bg = background.ToColor32();
        int n = 0;
        for (int y = static_cast<int>(r.yMin()); y < static_cast<int>(r.yMax()); ++y) {
            for (int x = static_cast<int>(r.xMin()); x < static_cast<int>(r.xMax()); ++x) {
                Rgba c = At(x, y);
                n += std::abs(c.r - bg.r) + std::abs(c.g - bg.g) + std::abs(c.b - bg.b) > 60;
            }
        }
        return n;
    }
    int w, h;
    std::vector<uint8_t> px;
};

void ExpectColor(const Picture& p, int x, int y, Color expected, int tolerance = 4) {
    Rgba c = p.At(x, y);
    Color32 e = expected.ToColor32();
    EXPECT_NEAR(c.r, e.r, tolerance) << "at " << x << "," << y;
    EXPECT_NEAR(c.g, e.g, tolerance) << "at " << x << "," << y;
    EXPECT_NEAR(c.b, e.b, tolerance) << "at " << x << "," << y;
}

MeshArrays Cube() {
    MeshArrays m;
    const Vector3 normals[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (Vector3 n : normals) {
        Vector3 u = std::abs(n.y) > 0.5f ? Vector3{1, 0, 0} : Vector3{0, 1, 0};
        Vector3 v = Vector3::Cross(n, u);
        auto base = static_cast<uint32_t>(m.positions.size());
        for (auto [a, b] : {std::pair{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}) {
            m.positions.push_back((n + u * static_cast<float>(a) + v * static_cast<float>(b)) * 0.5f);
            m.normals.push_back(n);
            m.uvs.push_back({0, 0});
        }
        m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    return m;
}

class ScreenshotTest : public ::testing::Test {
  protected:
#if defined(__SANITIZE_ADDRESS__)
    // The display connection and Mesa's shader compiler keep allocations until
    // the process ends; they are not ours to free.
    __lsan::ScopedDisabler driverAllocations;
#endif
    void SetUp() override {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no display (run under xvfb-run)";
        window = SdlWindow::Open({"test", kWidth, kHeight, false, false, true});
        ASSERT_NE(window, nullptr);
        renderer = std::make_unique<GlRenderer>();
        ASSERT_TRUE(renderer->Ok());
    }
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 360;
    std::unique_ptr<SdlWindow> window;
    std::unique_ptr<GlRenderer> renderer;
};

// The test scene: the stage gradient, a lit cube, a card with a primary pill
// button, a Latin and a Devanagari line. Checked pixel by pixel where the
// colours are known, and for ink where the text is.
TEST_F(ScreenshotTest, TestSceneHasTheModelThePanelAndBothTexts) {
    renderer->BeginFrame(kWidth, kHeight, Theme::kBackground);
    renderer->DrawBackground(Theme::kStageTop, Theme::kStageBottom);

    // A cube left of centre, seen from the front; the light comes from the camera.
    Matrix4x4 cameraPlacement = Matrix4x4::TRS({0, 0, -5}, Quaternion::Identity(), {1, 1, 1});
    renderer->SetCamera(cameraPlacement.Inverse(), Matrix4x4::Perspective(60, 640.0f / 360.0f, 0.1f, 100));
    PunctualLight key;
    key.direction = {0, 0, 1};
    key.color = Color{0.6f, 0.6f, 0.6f, 1};
    renderer->SetLighting(Color{0.2f, 0.2f, 0.2f, 1}, {key});
    MeshId cube = renderer->UploadMesh(Cube());
    SurfaceState red;
    red.baseColor = Color::Red();
    renderer->DrawMesh(cube, Matrix4x4::TRS({-2.5f, 0, 0}, Quaternion::Identity(), {1.5f, 1.5f, 1.5f}), red);

    FontLibrary fonts;
    TextLayout layout(fonts);
    GlyphAtlas atlas;
    UiPainter painter;
    UiQuadStyle card;
    card.color = Theme::kCard;
    card.radius = Theme::kCardRadius;
    painter.AddRect({320, 60, 280, 240}, 0, card);
    UiQuadStyle pill;
    pill.color = Theme::kPrimary;
    pill.radius = Theme::kPillRadius;
    painter.AddRect({340, 80, 240, 48}, 0, pill);
    TextRun latin{"Hello class", Theme::kText, 24, true, ""};
    auto latinText = layout.Layout({latin}, TextLayoutSettings{240, 40, false});
    painter.AddText(latinText, atlas, 0, {340, 290}, 1, 1);
    TextRun hindi{"हिन्दी धर्म क्षेत्र", Theme::kText, 28, false, ""};
    auto hindiText = layout.Layout({hindi}, TextLayoutSettings{240, 60, false});
    // Glyph images are made while painting, so the atlas is uploaded afterwards.
    painter.AddText(hindiText, atlas, 0, {340, 230}, 1, 1);
    renderer->SetGlyphAtlas(GlyphAtlas::kSize, atlas.Pixels().data(), atlas.Version());
    Matrix4x4 screen = Matrix4x4::Ortho(0, kWidth, 0, kHeight, -1, 1);
    for (const UiBatch& batch : painter.Batches()) {
        bool text = !batch.vertices.empty() && batch.vertices.front().coverageOnly > 0;
        renderer->DrawFlat(batch.vertices, text ? renderer->GlyphAtlasTexture() : renderer->WhiteTexture(),
                           screen, batch.clip, false);
    }

    Picture p(kWidth, kHeight, renderer->ReadPixels());
    ExpectColor(p, 460, 180, Theme::kCard);            // inside the card
    ExpectColor(p, 460, 104, Theme::kPrimary);         // inside the pill
    ExpectColor(p, 341, 81, Theme::kCard);             // outside the pill's rounded corner
    ExpectColor(p, 321, 61, Theme::Rgb(0xE9EEF7), 12); // outside the card's corner: the stage
    ExpectColor(p, 630, 350, Theme::kStageTop, 6);     // the gradient's top
    ExpectColor(p, 630, 2, Theme::kStageBottom, 6);    // and bottom
    Rgba face = p.At(120, 180);                        // the cube's front face, lit
    EXPECT_GT(face.r, 180);
    EXPECT_LT(face.g, 60); // the studio's reflection adds a little white
    EXPECT_LT(face.b, 60);
    EXPECT_GT(p.CountDifferent({340, 255, 240, 35}, Theme::kCard), 150); // Latin ink
    EXPECT_GT(p.CountDifferent({340, 170, 240, 60}, Theme::kCard), 200); // Devanagari ink
    EXPECT_EQ(p.CountDifferent({340, 140, 240, 20}, Theme::kCard), 0);   // between them: clean card

    // The PNG holds the same picture.
    auto path = std::filesystem::temp_directory_path() / "arclass-screenshot-test.png";
    ASSERT_TRUE(WritePng(path.string(), p.w, p.h, p.px));
    int w = 0, h = 0;
    std::vector<uint8_t> back;
    ASSERT_TRUE(ReadImage(path.string(), w, h, back));
    EXPECT_EQ(w, kWidth);
    EXPECT_EQ(h, kHeight);
    EXPECT_EQ(back, p.px);
    std::filesystem::remove(path);
}

TEST_F(ScreenshotTest, ClipRectangleCutsShapes) {
    renderer->BeginFrame(kWidth, kHeight, Color::Black());
    UiPainter painter;
    painter.SetClip(Rect{100, 100, 50, 50});
    UiQuadStyle white;
    painter.AddRect({0, 0, 640, 360}, 0, white);
    renderer->DrawFlat(painter.Batches()[0].vertices, 0, Matrix4x4::Ortho(0, kWidth, 0, kHeight, -1, 1),
                       painter.Batches()[0].clip, false);
    Picture p(kWidth, kHeight, renderer->ReadPixels());
    ExpectColor(p, 120, 120, Color::White());
    ExpectColor(p, 99, 120, Color::Black());
    ExpectColor(p, 150, 120, Color::Black());
    ExpectColor(p, 120, 151, Color::Black());
}

TEST_F(ScreenshotTest, MissingTextureShowsTheCheckerboard) {
    renderer->BeginFrame(kWidth, kHeight, Color::Black());
    UiPainter painter;
    painter.AddRect({0, 0, 640, 360}, renderer->MissingTexture(), UiQuadStyle{});
    renderer->DrawFlat(painter.Batches()[0].vertices, renderer->MissingTexture(),
                       Matrix4x4::Ortho(0, kWidth, 0, kHeight, -1, 1), std::nullopt, false);
    Picture p(kWidth, kHeight, renderer->ReadPixels());
    // Magenta somewhere, dark elsewhere.
    EXPECT_GT(p.CountDifferent({0, 0, 640, 360}, Color::Black()), 40000);
    EXPECT_GT(p.CountDifferent({0, 0, 640, 360}, Theme::kMissingA), 40000);
}

} // namespace

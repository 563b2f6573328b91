/*
 * Draws small scenes through the real renderer and checks the colours of chosen pixels. The
 * fixture opens a window, builds the GL renderer and registers the scene renderer with the engine
 * as a service, so one engine frame draws the scene and ReadPixels then returns it. Tests give
 * positions in screen pixels counted from the lower-left corner, both for placing widgets and for
 * reading colours. Changes to objects show only after another frame, so each test runs a frame
 * before it reads again. Without a display the tests are skipped.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/components/Camera.h"
#include "platform/engine/components/Light.h"
#include "platform/engine/components/Material.h"
#include "platform/engine/components/MeshRenderer.h"
#include "platform/engine/components/ParticleSystem.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/RawImage.h"
#include "platform/engine/ui/RectMask2D.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/Texture.h"
#include "platform/render/GltfModel.h"
#include "platform/render/ModelInstantiator.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/SdlWindow.h"
#include "platform/render/Theme.h"
#include "tests/platform/render/GlbFixture.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 360;

// Signed integers, so that two channels can be subtracted without wrapping around.
struct Pixel {
    int r, g, b;
};

// The whole path a frame takes: scene objects and widgets -> SceneRenderer -> pixels.
class SceneScreenshotTest : public ::testing::Test {
  protected:
#if defined(__SANITIZE_ADDRESS__)
    // As the first member it is made before the others and destroyed after them, so it covers
    // their whole life.
    __lsan::ScopedDisabler driverAllocations; // the display connection and Mesa's compiler
#endif
    void SetUp() override {
        // The skip leaves the pointers below null, which TearDown allows for.
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no display (run under xvfb-run)";
        window = SdlWindow::Open({"test", kWidth, kHeight, false, false, true});
        ASSERT_NE(window, nullptr);
        renderer = std::make_unique<GlRenderer>();
        // The scene renderer keeps using the GL renderer, and that one the window's context. The
        // members are declared in this order so that they are destroyed in the reverse one.
        sceneRenderer = std::make_unique<SceneRenderer>(*renderer);
        sceneRenderer->SetTargetSize(kWidth, kHeight);
        engine.ScreenState().width = kWidth;
        engine.ScreenState().height = kHeight;
        engine.AddService(sceneRenderer.get());
    }
    void TearDown() override {
        // The engine was given a plain pointer and is destroyed after the scene renderer, so the
        // pointer must be taken out first.
        if (sceneRenderer)
            engine.RemoveService(sceneRenderer.get());
        engine.ActiveScene().DiscardAll();
    }
    // A widget at a screen rectangle, anchored to its parent's lower-left corner.
    RectTransform* Widget(const char* name, SceneObject* parent, Rect screen) {
        Vector2 origin{0, 0};
        // Only a parent that has a parent itself shifts the origin. The canvas is a root object,
        // so its children keep their screen position, while a title at (340, 250) in a card at
        // (320, 60) gets the offset (20, 190).
        if (auto* p = parent ? parent->GetComponent<RectTransform>() : nullptr; p && parent->Parent()) {
            origin = p->ScreenRect().position();
        }
        screen.x -= origin.x;
        screen.y -= origin.y;
        SceneObject* o = engine.ActiveScene().CreateObject(name, parent);
        auto* rt = o->AddComponent<RectTransform>();
        // With both anchors and the pivot in the lower-left corner, the anchored position is the
        // plain offset from the parent's corner and the size delta is the plain size.
        rt->SetAnchorMin({0, 0});
        rt->SetAnchorMax({0, 0});
        rt->SetPivot({0, 0});
        rt->SetAnchoredPosition(screen.position());
        rt->SetSizeDelta(screen.size());
        return rt;
    }
    Pixel At(const std::vector<uint8_t>& px, int x, int y) {
        // The pixels are stored with the top row first, so y is turned over: y 0 reads row 359.
        // Coordinates outside the frame are not checked for.
        const uint8_t* p = &px[static_cast<size_t>(((kHeight - 1 - y) * kWidth + x) * 4)];
        return {p[0], p[1], p[2]};
    }
    // Counts the pixels in a rectangle that clearly differ from the background, as a sign that
    // something was drawn there without saying what.
    int Ink(const std::vector<uint8_t>& px, Rect r, Color bg) {
        Color32 b = bg.ToColor32();
        int n = 0;
        for (int y = static_cast<int>(r.yMin()); y < static_cast<int>(r.yMax()); ++y)
            for (int x = static_cast<int>(r.xMin()); x < static_cast<int>(r.xMax()); ++x) {
                Pixel c = At(px, x, y);
                // The comparison applies to the whole sum, so each pixel adds 0 or 1. A total
                // above 60 over three channels ignores slight shading differences.
                n += std::abs(c.r - b.r) + std::abs(c.g - b.g) + std::abs(c.b - b.b) > 60;
            }
        return n;
    }
    Engine engine{std::make_unique<FixedStepClock>(0.02)};
    std::unique_ptr<SdlWindow> window;
    std::unique_ptr<GlRenderer> renderer;
    std::unique_ptr<SceneRenderer> sceneRenderer;
};

TEST_F(SceneScreenshotTest, ModelPanelAndTextsOfASceneAreDrawn) {
    Scene& scene = engine.ActiveScene();
    auto* cam = scene.CreateObject("Main Camera")->AddComponent<Camera>();
    // From six units away one unit at the origin covers about 52 pixels, which the pixel positions
    // below rely on.
    cam->GetTransform().SetPosition({0, 0, -6});
    auto* light = scene.CreateObject("Light")->AddComponent<Light>();
    light->GetTransform().LookAt({0, 0, 1}); // shines along +z, onto the model's face
    auto glb = MakeTestGlb();
    auto model = LoadGltfBinary(glb.data(), glb.size(), "test.glb");
    ASSERT_TRUE(model);
    SceneObject* root = InstantiateModel(*model, scene, nullptr, "Model");
    SceneObject* box = root->Find("Model/Box");
    ASSERT_NE(box, nullptr);
    // Placed left of centre and made opaque by the material properties behaviours set.
    box->GetTransform().SetLocalPosition({-2.5f, 0, 0});
    auto material = box->GetComponent<MeshRenderer>()->sharedMaterial();
    // Opacity and colour are each set under two property names, so that the result is the same
    // whichever of them the renderer reads.
    material->SetFloat("_Mode", 0);
    material->SetFloat("_Surface", 0);
    material->SetColor("_Color", Color::Red());
    material->SetColor("_BaseColor", Color::Red());
    material->SetFloat("_Metallic", 0); // glTF materials are metal unless they say otherwise
    material->DisableKeyword("_EMISSION");

    SceneObject* canvasObject = scene.CreateObject("Canvas");
    canvasObject->AddComponent<RectTransform>();
    canvasObject->AddComponent<Canvas>();
    auto* card = Widget("Card", canvasObject, {320, 60, 280, 240});
    card->Object().AddComponent<Image>()->color = Theme::kCard;
    auto* latin = Widget("Title", &card->Object(), {340, 250, 240, 40});
    auto* title = latin->Object().AddComponent<Text>();
    title->SetText("<b>Hello</b> <color=#2F6FED>class</color>");
    title->fontSize = 24;
    auto* devanagari = Widget("Hindi", &card->Object(), {340, 170, 240, 60});
    auto* hindi = devanagari->Object().AddComponent<Text>();
    hindi->SetText("हिन्दी धर्म क्षेत्र");
    hindi->fontSize = 28;
    auto* bar = Widget("Progress", &card->Object(), {340, 80, 200, 20});
    auto* fill = bar->Object().AddComponent<Image>();
    fill->color = Theme::kSuccess;
    fill->type = Image::Type::Filled;
    // Half of the 200 pixels from x 340 ends at x 440. The checks below read x 390 inside the
    // filled part and x 500 beyond it.
    fill->SetFillAmount(0.5f);
    // A faded group and a clipped picture.
    auto* faded = Widget("Faded", canvasObject, {20, 20, 60, 60});
    // The image is black and the group's alpha is 0.5, so the pixel checked later should be half
    // of the backdrop's colour.
    faded->Object().AddComponent<CanvasGroup>()->alpha = 0.5f;
    faded->Object().AddComponent<Image>()->color = Color::Black();
    auto* clipper = Widget("Clip", canvasObject, {20, 300, 40, 40});
    clipper->Object().AddComponent<RectMask2D>();
    // The picture reaches from x 20 to 120 but its clip ends at x 60, so x 40 must show it and x
    // 80 must not.
    auto* picture = Widget("Picture", &clipper->Object(), {20, 300, 100, 40});
    auto texture = std::make_shared<Texture>();
    texture->name = "blue";
    texture->width = texture->height = 2;
    // Two by two pixels of four bytes make 16, all zero at first, so each pixel is clear black
    // until the loop below.
    texture->pixels.assign(16, 0);
    // Sets the blue and alpha bytes of each pixel to full; for the second pixel these are bytes 6
    // and 7.
    for (int i = 0; i < 4; ++i)
        texture->pixels[static_cast<size_t>(i * 4 + 2)] = texture->pixels[static_cast<size_t>(i * 4 + 3)] =
            255;
    picture->Object().AddComponent<RawImage>()->texture = texture;

    engine.Frame();
    auto px = renderer->ReadPixels();
    // The tolerance is in steps of 0 to 255 for each channel. The faded square and the bare
    // backdrop get wider ones than the flat colours.
    auto expect = [&](int x, int y, Color c, int tol = 4) {
        Pixel p = At(px, x, y);
        Color32 e = c.ToColor32();
        EXPECT_NEAR(p.r, e.r, tol) << x << "," << y;
        EXPECT_NEAR(p.g, e.g, tol) << x << "," << y;
        EXPECT_NEAR(p.b, e.b, tol) << x << "," << y;
    };
    expect(460, 140, Theme::kCard);   // the card
    expect(390, 90, Theme::kSuccess); // the filled half of the bar
    expect(500, 90, Theme::kCard);    // its empty half
    expect(50, 50,
           Color{Theme::kStageBottom.r * 0.5f, Theme::kStageBottom.g * 0.5f, Theme::kStageBottom.b * 0.5f},
           8);
    expect(40, 320, Color::Blue());        // the picture inside its clip
    expect(80, 320, Theme::kStageTop, 16); // and cut off outside it
    // The box stands 2.5 units left of the centre. At 52 pixels a unit that is 130 pixels, so its
    // middle is at x 190.
    Pixel face = At(px, 190, 180);         // the model, lit red
    EXPECT_GT(face.r, 180);
    EXPECT_LT(face.g, 100); // the tone map whitens a brightly lit colour a little
    // The title has to change more than 150 of its 9600 pixels. This shows that glyphs were drawn,
    // not that they are the right ones.
    EXPECT_GT(Ink(px, {340, 250, 240, 40}, Theme::kCard), 150);
    EXPECT_GT(Ink(px, {340, 170, 240, 60}, Theme::kCard), 200);

    // The emission keyword lights the model green on top of its colour.
    material->EnableKeyword("_EMISSION");
    material->SetColor("_EmissionColor", Color::Green());
    // The material is changed in place, and the next frame has to pick that up without the model
    // being built again.
    engine.Frame();
    px = renderer->ReadPixels();
    // The same spot had green below 100 before the keyword was turned on.
    EXPECT_GT(At(px, 190, 180).g, 200);
}

TEST_F(SceneScreenshotTest, AMissingTextureIsLoggedOnceAndShownAsThePlaceholder) {
    CapturingLogSink log;
    Scene& scene = engine.ActiveScene();
    SceneObject* canvasObject = scene.CreateObject("Canvas");
    canvasObject->AddComponent<RectTransform>();
    canvasObject->AddComponent<Canvas>();
    auto* picture = Widget("Thumb", canvasObject, {0, 0, 320, 180});
    auto missing = std::make_shared<Texture>();
    // The texture has a name but no size or pixels, which is what makes it count as missing.
    missing->name = "thumb_42.png";
    picture->Object().AddComponent<RawImage>()->texture = missing;
    engine.Frame();
    // The second frame meets the same missing texture again; a warning given on each frame would
    // make two lines.
    engine.Frame();
    auto px = renderer->ReadPixels();
    // The rectangle has 57600 pixels, so more than a third of them must stand out from the
    // backdrop.
    EXPECT_GT(Ink(px, {0, 0, 320, 180}, Theme::kStageBottom), 20000);
    // The count covers the whole log, so an unrelated message would fail this as well.
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_TRUE(log.Contains("Texture missing: thumb_42.png (drawn as a placeholder)"));
}

TEST_F(SceneScreenshotTest, ParticlesAreDrawnAsRoundBillboardsFacingTheCamera) {
    Scene& scene = engine.ActiveScene();
    auto* cam = scene.CreateObject("Main Camera")->AddComponent<Camera>();
    cam->GetTransform().SetPosition({0, 0, -6});
    auto* particles = scene.CreateObject("Sparks")->AddComponent<ParticleSystem>();
    // Stopped first, so that the particles come from the Emit call below and not from the system's
    // own emission.
    particles->Stop();
    // Without speed all ten stay at the centre on top of each other and look like a single disc.
    particles->startSpeed = 0;
    particles->startSize = 2;
    particles->startColor = Color::Red();
    particles->Emit(10);
    engine.Frame();
    auto px = renderer->ReadPixels();
    Pixel centre = At(px, kWidth / 2, kHeight / 2);
    EXPECT_GT(centre.r, 200);
    EXPECT_LT(centre.g, 60);
    // Two units across at six units: the disc's edge is about 52 pixels from its centre,
    // so the square's corner stays clear.
    Pixel corner = At(px, kWidth / 2 + 45, kHeight / 2 + 45);
    // The point is 45 pixels off on both axes, about 64 from the centre. It lies inside a square
    // of half-width 52 but outside a disc of that radius, so a square particle would show red
    // here.
    EXPECT_GT(corner.g, 150);
    // Turned away from the camera, a flat quad would vanish; a billboard stays.
    particles->GetTransform().SetRotation(Quaternion::Euler(0, 90, 0));
    // The camera goes to the side at the same distance of six units and looks back at the origin
    // along x.
    cam->GetTransform().SetPosition({6, 0, 0});
    cam->GetTransform().LookAt({0, 0, 0});
    engine.Frame();
    px = renderer->ReadPixels();
    EXPECT_GT(At(px, kWidth / 2, kHeight / 2).r, 200);
    EXPECT_LT(At(px, kWidth / 2, kHeight / 2).g, 60);
}

TEST_F(SceneScreenshotTest, TheFocusedInputFieldShowsItsCaretWhereTheCaretIs) {
    Scene& scene = engine.ActiveScene();
    SceneObject* canvasObject = scene.CreateObject("Canvas");
    canvasObject->AddComponent<RectTransform>();
    canvasObject->AddComponent<Canvas>();
    auto* box = Widget("NameField", canvasObject, {100, 150, 400, 40});
    box->Object().AddComponent<Image>()->color = Theme::kCard;
    auto* label = Widget("Text", &box->Object(), {110, 150, 380, 40});
    auto* text = label->Object().AddComponent<Text>();
    text->color = Theme::kText;
    text->fontSize = 24;
    text->alignment = TextAnchor::MiddleLeft;
    auto* field = box->Object().AddComponent<InputField>();
    field->textComponent = text;
    field->SetText("Hello");
    engine.Frame(); // the first frame draws the text as every later one does
    const auto idle = renderer->ReadPixels();
    // The columns where a frame differs from the unfocused one.
    auto changedColumns = [&](const std::vector<uint8_t>& px) {
        // Starts as an empty range: the first changed column replaces both ends, and a second
        // value still at -1 means that nothing changed.
        std::pair<int, int> range{kWidth, -1};
        // The rows and columns are those of the field's box, so changes elsewhere on the screen
        // are not seen.
        for (int y = 150; y < 190; ++y)
            for (int x = 100; x < 500; ++x) {
                Pixel a = At(px, x, y), b = At(idle, x, y);
                if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 60) {
                    range.first = std::min(range.first, x);
                    range.second = std::max(range.second, x);
                }
            }
        return range;
    };
    field->ActivateInputField();
    ASSERT_TRUE(field->IsFocused());
    engine.Frame();
    auto atEnd = changedColumns(renderer->ReadPixels());
    // Without a changed column the range would still be 640 to -1, and the width check below would
    // pass on a negative number.
    ASSERT_GE(atEnd.second, 0) << "no caret drawn";
    EXPECT_LE(atEnd.second - atEnd.first, 3); // a thin bar
    // The label starts at x 110, so a caret between 150 and 220 stands behind the word and still
    // near it.
    EXPECT_GT(atEnd.first, 150);              // after the word, not at the start
    EXPECT_LT(atEnd.first, 220);

    field->SetCaretPosition(0);
    engine.Frame();
    auto atStart = changedColumns(renderer->ReadPixels());
    ASSERT_GE(atStart.second, 0);
    EXPECT_LE(atStart.second - atStart.first, 3);
    // Position 0 is before the first letter, at the label's left edge of x 110.
    EXPECT_NEAR(atStart.first, 110, 2);

    field->DeactivateInputField();
    engine.Frame();
    // No changed column means that the caret is gone and the text looks as it did before the
    // focus.
    EXPECT_EQ(changedColumns(renderer->ReadPixels()).second, -1);
}

} // namespace

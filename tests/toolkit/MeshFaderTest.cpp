/*
 * Steps mesh faders and a highlighter frame by frame and checks the colours and modes they write
 * to their materials. A test builds a part whose behaviour wakes, already set up, when the part is
 * activated; this may start a fade task, and a helper then samples the alpha until the engine has
 * no task left. Fade lengths are therefore counted in frames, not seconds. Some faders can also be
 * started through global hubs.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/components/Material.h"
#include "platform/engine/components/MeshRenderer.h"
#include "platform/engine/registry/Registry.h"
#include "toolkit/EventManagerUtility.h"
#include "toolkit/KaltrixMultiplayer/EventManagerUtility.h"
#include "toolkit/KaltrixMultiplayer/MeshFaderUtility.h"
#include "toolkit/MeshFadeByChangeMaterial.h"
#include "toolkit/MeshFaderChangeMaterialUtility.h"
#include "toolkit/MeshFaderUtility.h"
#include "toolkit/MeshHighlightUtility.h"
#include "toolkit/ToolkitRegistration.h"

namespace {

struct MeshFixture {
    Engine engine{std::make_unique<FixedStepClock>(0.02)};

    // A part with a renderer; the behaviour is added while the part is inactive.
    template <class B> B* Part(const std::function<void(B&, MeshRenderer&)>& setUp = {}) {
        SceneObject* part = engine.ActiveScene().CreateObject("part");
        part->SetActive(false);
        auto* renderer = part->AddComponent<MeshRenderer>();
        auto material = std::make_shared<Material>();
        material->SetColor("_Color", Color{0.2f, 0.4f, 0.6f, 0.5f});
        renderer->sharedMaterials = {material};
        auto* behaviour = part->AddComponent<B>();
        if (setUp)
            setUp(*behaviour, *renderer);
        part->SetActive(true);
        return behaviour;
    }
    // The alpha after the start and after each frame, while a task runs.
    std::vector<float> Alphas(Material& material, const char* property = "_Color") {
        // A fade task has already run up to its first wait, so this is the fade's first value and
        // not the part's own alpha of 0.5.
        std::vector<float> values{material.GetColor(property).a};
        // TaskCount covers the whole engine, so this waits for the tasks of every part. The limit
        // of 1000 lets a task that never ends fail a size check instead of hanging the run.
        while (engine.Tasks().TaskCount() > 0 && values.size() < 1000) {
            engine.Frame();
            // The frame in which the last task ends adds no sample, so the fade's final value is
            // not counted twice.
            if (engine.Tasks().TaskCount() > 0)
                values.push_back(material.GetColor(property).a);
        }
        return values;
    }
};

} // namespace

TEST(MeshFaderUtility, TwentyThreeValuesInTwentyTwoOutPerFrameNotPerSecond) {
    MeshFixture f;
    auto* fader = f.Part<MeshFaderUtility>();
    std::vector<float> in = f.Alphas(*fader->mat);
    // From 0 to 1.1 in steps of 0.05 is 22 steps, so 23 values. The fade-out below runs from 1 to
    // -0.05, which is 21 steps and so 22 values. Both run past the 0 to 1 range.
    ASSERT_EQ(in.size(), 23u);
    EXPECT_EQ(in.front(), 0.0f);
    EXPECT_NEAR(in.back(), 1.1f, 1e-4f);
    Color color = fader->mat->GetColor("_Color");
    EXPECT_FLOAT_EQ(color.r, 0.2f); // red, green and blue are kept
    EXPECT_FLOAT_EQ(color.b, 0.6f);

    fader->FadeOutCall();
    std::vector<float> out = f.Alphas(*fader->mat);
    ASSERT_EQ(out.size(), 22u);
    EXPECT_EQ(out.front(), 1.0f);
    EXPECT_NEAR(out.back(), -0.05f, 1e-4f);
}

TEST(MeshFaderUtility, ModeIsSavedAfterAFadeInAndRestoredBeforeAFadeOut) {
    MeshFixture f;
    auto* fader = f.Part<MeshFaderUtility>([](MeshFaderUtility& m, MeshRenderer& r) {
        m.isFadeOut = true;
        r.sharedMaterials[0]->SetFloat("_Mode", 3);
    });
    // A fade-out before any fade-in puts "_Mode" to the saved 0 first.
    EXPECT_EQ(fader->mat->GetFloat("_Mode"), 0.0f);
    f.Alphas(*fader->mat);
    fader->mat->SetFloat("_Mode", 2);
    fader->FadeInCall();
    f.Alphas(*fader->mat);
    // The fade-in has stored the 2 in value and then cleared _Mode; the next fade-out writes it
    // back as it starts, before any frame.
    EXPECT_EQ(fader->value, 2.0f);
    EXPECT_EQ(fader->mat->GetFloat("_Mode"), 0.0f);
    fader->FadeOutCall();
    EXPECT_EQ(fader->mat->GetFloat("_Mode"), 2.0f);
}

TEST(MeshFaderUtility, CallsOnAHiddenPartDoNothingAndEachCopyHearsOnlyItsHub) {
    MeshFixture f;
    auto* global = f.Part<MeshFaderUtility>(
        [](MeshFaderUtility& m, MeshRenderer&) { m.myFadeEvent = UseFadeEvent::use; });
    auto* copy = f.Part<KaltrixMultiplayer::MeshFaderUtility>(
        [](KaltrixMultiplayer::MeshFaderUtility& m, MeshRenderer&) { m.myFadeEvent = UseFadeEvent::use; });
    f.Alphas(*global->mat);

    // Both faders have finished their fade-in here. Only the copy listens to this hub: it stands
    // at a fade-out's first value, 1, while the global one keeps the 1.1 its fade-in ended on.
    KaltrixMultiplayer::EventManagerUtility::FadeOutClick.Raise();
    EXPECT_EQ(copy->mat->GetColor("_Color").a, 1.0f);
    EXPECT_NEAR(global->mat->GetColor("_Color").a, 1.1f, 1e-4f);
    f.Alphas(*copy->mat);

    global->Object().SetActive(false);
    global->FadeOutCall();
    EXPECT_EQ(f.engine.Tasks().TaskCount(), 0u);
    EXPECT_EQ(EventManagerUtility::FadeOutClick.Count(), 0u); // left the hub when disabled
    copy->Object().SetActive(false);
}

TEST(MeshFaderUtility, KaltrixFadeInLeavesAnOpaqueColourAlone) {
    MeshFixture f;
    auto* copy = f.Part<KaltrixMultiplayer::MeshFaderUtility>();
    std::vector<float> in = f.Alphas(*copy->mat);
    // The task keeps its full length of 23 values even though it stops writing; ending at 1.0 and
    // not 1.1 is what shows the stop.
    ASSERT_EQ(in.size(), 23u);
    // Written up to the first value of 1 or more, then left alone.
    EXPECT_NEAR(in.back(), 1.0f, 1e-4f);
}

TEST(MeshFaderChangeMaterialUtility, FadesEveryOwnMaterialAndSwitchesTheSurface) {
    MeshFixture f;
    auto* fader =
        f.Part<MeshFaderChangeMaterialUtility>([](MeshFaderChangeMaterialUtility&, MeshRenderer& r) {
            // Added while the part is still inactive, so the fader finds two materials when it
            // wakes and starts one task for each.
            r.sharedMaterials.push_back(std::make_shared<Material>());
        });
    ASSERT_EQ(fader->transparentMats.size(), 2u);
    EXPECT_EQ(f.engine.Tasks().TaskCount(), 2u);
    std::vector<float> in = f.Alphas(*fader->transparentMats[1]);
    EXPECT_EQ(in.size(), 23u);
    EXPECT_EQ(fader->transparentMats[0]->GetFloat("_Mode"), 0.0f);
    // The fade-out takes its _Mode from the second entry, 3, and writes it as soon as StartTask
    // runs the body, with no frame needed.
    fader->surfaceType = {0, 3};
    fader->StartTask(fader->FadeOut(fader->transparentMats[0]));
    EXPECT_EQ(fader->transparentMats[0]->GetFloat("_Mode"), 3.0f);
}

TEST(MeshFadeByChangeMaterial, SwapsInTheTransparentMaterialThenTheOpaqueOne) {
    MeshFixture f;
    auto transparent = std::make_shared<Material>();
    auto opaque = std::make_shared<Material>();
    auto* fader = f.Part<MeshFadeByChangeMaterial>([&](MeshFadeByChangeMaterial& m, MeshRenderer& r) {
        m.meshes = {&r};
        m.m_transparent = transparent;
        m.m_opaque = opaque;
    });
    Renderer& renderer = *fader->meshes[0];
    // Keeping this pointer lets the faded copy outlive the fade-in, which ends by giving the
    // renderer the opaque material instead.
    std::shared_ptr<Material> faded = renderer.sharedMaterial();
    EXPECT_NE(faded, transparent); // the renderer's own copy is faded
    EXPECT_EQ(f.Alphas(*faded, "_BaseColor").size(), 23u);
    EXPECT_EQ(renderer.sharedMaterial(), opaque);

    fader->FadeOut();
    std::vector<float> out = f.Alphas(*renderer.sharedMaterial(), "_BaseColor");
    EXPECT_EQ(out.size(), 22u);
    EXPECT_NE(renderer.sharedMaterial(), opaque); // stays transparent, fully faded
    fader->SetToOpaque();
    EXPECT_EQ(renderer.sharedMaterial(), opaque);
}

// A module's file names the two materials; the fader shares them with whoever names them.
TEST(MeshFadeByChangeMaterial, TakesItsMaterialsByTheNamesAFileGives) {
    MeshFixture f;
    Registry registry;
    RegisterToolkitTypes(registry);
    const TypeInfo* type = registry.Find("MeshFadeByChangeMaterial");
    ASSERT_NE(type, nullptr);
    auto fader = std::make_unique<MeshFadeByChangeMaterial>();
    NoReferences none;
    EXPECT_EQ(type->FindField("m_transparent")->Set(*fader, FieldValue::String("FadeGhost"), none), "");
    EXPECT_EQ(type->FindField("m_opaque")->Set(*fader, FieldValue::String("FadeBone"), none), "");
    // Compares pointers, not colours: asking for the name again yields the very same object.
    EXPECT_EQ(fader->m_transparent, Material::Named("FadeGhost"));
    EXPECT_EQ(fader->m_opaque, Material::Named("FadeBone"));
    EXPECT_NE(fader->m_transparent, fader->m_opaque);
    EXPECT_NE(type->FindField("m_opaque")->Set(*fader, FieldValue::Number(3), none), "");
    EXPECT_EQ(fader->m_opaque, Material::Named("FadeBone")); // a wrong value changes nothing
    // Named materials are kept outside the fixture, so they are dropped here to keep later tests
    // from finding them.
    Material::ClearRegistered();
}

TEST(MeshFadeByChangeMaterial, NoStartUpFadeIgnoresTheHub) {
    MeshFixture f;
    auto* fader = f.Part<MeshFadeByChangeMaterial>([](MeshFadeByChangeMaterial& m, MeshRenderer& r) {
        m.meshes = {&r};
        m.startUpFade = MeshFadeByChangeMaterial::StartUpFade::no;
        m.myFadeEvent = UseFadeEvent::use;
    });
    EXPECT_EQ(f.engine.Tasks().TaskCount(), 0u);
    EventManagerUtility::FadeInClick.Raise();
    EXPECT_EQ(f.engine.Tasks().TaskCount(), 0u);
    // The count shows that the fader did not join the hub; a handler that merely did nothing would
    // still leave it at 1.
    EXPECT_EQ(EventManagerUtility::FadeInClick.Count(), 0u);
    (void)fader;
}

TEST(MeshHighlightUtility, OneTimePulseStopsAfterItsDurationPlusOneFrame) {
    MeshFixture f;
    auto* highlight = f.Part<MeshHighlightUtility>([](MeshHighlightUtility& h, MeshRenderer& r) {
        h._meshRenderer = &r;
        h.colorChangeMode = MeshHighlightUtility::ColorChangeMode::OneTime;
    });
    Renderer& renderer = *highlight->_meshRenderer;
    for (int i = 0; i < 200; ++i)
        f.engine.Frame(); // 4 s
    EXPECT_LE(highlight->timer, 4.0f + 1e-4f);
    f.engine.Frame(); // the last write
    Color last = renderer.material()->GetColor("_BaseColor");
    for (int i = 0; i < 30; ++i)
        f.engine.Frame();
    // A pulse still running would have moved on: pingpong(2 x 4.02) = 0.04 at the saved colour,
    // pingpong(2 x 4.62) = 0.76 after 30 more frames.
    EXPECT_EQ(renderer.material()->GetColor("_BaseColor"), last);
}

TEST(MeshHighlightUtility, LoopPulsesRedGreenRedOncePerSecond) {
    MeshFixture f;
    auto* highlight =
        f.Part<MeshHighlightUtility>([](MeshHighlightUtility& h, MeshRenderer& r) { h._meshRenderer = &r; });
    Renderer& renderer = *highlight->_meshRenderer;
    for (int i = 0; i < 25; ++i)
        f.engine.Frame(); // time 0.5 s: pingpong(1) = 1, green
    Color c = renderer.material()->GetColor("_BaseColor");
    EXPECT_NEAR(c.g, 1.0f, 1e-3f);
    EXPECT_NEAR(c.r, 0.0f, 1e-3f);
    for (int i = 0; i < 25; ++i)
        f.engine.Frame(); // 1 s: red again
    c = renderer.material()->GetColor("_BaseColor");
    // pingpong(2 x 1) = 0, so one second is a whole cycle from red to green and back.
    EXPECT_NEAR(c.r, 1.0f, 1e-3f);
}

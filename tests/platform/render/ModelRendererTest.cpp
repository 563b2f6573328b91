/*
 * Checks how a ModelRenderer turns a glTF binary into scene objects and plays its clips, by
 * reading transforms rather than pixels. The fixture packs a small model into zip bundles in a
 * temporary folder, loads prefabs from them and steps the engine in fixed frames of 0.02 s.
 * Component types have to be registered before a bundle is loaded, since prefabs name their
 * components by strings. Frame counts in the tests stand for clip time, so 25 frames are 0.5 s.
 */
#include <gtest/gtest.h>

#include "platform/bundles/AssetBundle.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/components/Animation.h"
#include "platform/engine/components/Animator.h"
#include "platform/engine/components/ComponentRegistration.h"
#include "platform/engine/components/Material.h"
#include "platform/engine/components/MeshFilter.h"
#include "platform/engine/components/MeshRenderer.h"
#include "platform/engine/registry/Registry.h"
#include "platform/render/ModelAnimationBackend.h"
#include "platform/render/ModelRenderer.h"
#include "platform/render/RenderRegistration.h"
#include "tests/platform/bundles/BundleFixture.h"
#include "tests/platform/render/GlbFixture.h"
#include "toolkit/ContentUtilityRegistration.h"

namespace {

// The string is built from iterators and not from a C string, so zero bytes inside the model are
// kept.
std::string TestGlb() {
    auto glb = MakeTestGlb();
    return std::string(glb.begin(), glb.end());
}

// The text of `fields` goes into the JSON unquoted and unescaped, so it has to be a complete JSON
// object.
std::string ModelPrefab(const std::string& fields) {
    return R"({"objects": [{"name": "Specimen", "components": [{"type": "ModelRenderer", "fields": )" +
           fields + "}]}]}";
}

// Shared setup for the tests: the animation backend and the content folder are process-wide
// settings, so what a test sets here is taken back in TearDown.
class ModelRendererTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Several tests provoke errors on purpose. The console is silenced, while the capturing
        // sink below still gets the lines.
        Log::SetConsoleEnabled(false);
        RegisterSceneComponentTypes(Registry::Global());
        RegisterRenderTypes(Registry::Global());
        RegisterContentUtilityTypes(Registry::Global()); // the demo modules' audio hand-over
        // The installed pointer is to a member of this fixture, so it must be withdrawn before the
        // fixture is destroyed.
        AnimationBackend::Install(&backend);
    }
    void TearDown() override {
        AnimationBackend::Install(nullptr);
        // The content folder is static; left set, it would carry over into the next test.
        ModelRenderer::SetContentFolder("");
        Log::SetConsoleEnabled(true);
    }
    std::unique_ptr<AssetBundle> Open(const std::string& path) {
        std::string error;
        auto bundle = AssetBundle::Open(path, 16 * 1024 * 1024, error);
        // A failed open marks the test as failed but still returns null, so a caller that goes on
        // must check the pointer itself.
        EXPECT_NE(bundle, nullptr) << error;
        return bundle;
    }
    std::unique_ptr<AssetBundle> OpenBytes(const std::string& bytes) {
        // The number rises with each call, giving bundle1.zip, bundle2.zip and so on, so a second
        // bundle in one test does not overwrite the first.
        std::filesystem::path path = folder.Path() / ("bundle" + std::to_string(++opened) + ".zip");
        WriteFileBytes(path, bytes);
        return Open(path.string());
    }
    // True if one captured line contains `part`. Lines pile up over a test, so tests that run
    // several cases clear them before each one.
    bool Logged(const std::string& part) const {
        for (const auto& line : logs.lines) {
            if (line.text.find(part) != std::string::npos)
                return true;
        }
        return false;
    }
    // An object whose model renderer has the fixture model ("Model/Box" sliding over "Slide").
    ModelRenderer* Specimen(const std::string& animation) {
        // The bundle is closed when this function returns, while the tests go on using the object
        // loaded from it. An empty `animation` still writes the field, as an empty string.
        auto bundle = OpenBytes(MakeBundle(
            "fixture",
            {{"Specimen", ModelPrefab(R"({"model": "models/box.glb", "animation": ")" + animation + "\"}")}},
            {{"models/box.glb", TestGlb()}}));
        SceneObject* object = bundle->LoadAsset("Specimen");
        return object ? object->GetComponent<ModelRenderer>() : nullptr;
    }
    // The z the fixture's box has at `t` seconds into "Slide" (file z 3 to 5, mirrored).
    static float SlideZ(float t) { return -(3 + 2 * t); }

    // The step of 0.02 s makes 50 frames one second; changing it would shift the expected
    // positions in the tests below.
    Engine engine{std::make_unique<FixedStepClock>(0.02)};
    ModelAnimationBackend backend;
    TempFolder folder;
    int opened = 0;
    CapturingLogSink logs;
};

TEST_F(ModelRendererTest, TheDemoHeartBundleSpawnsNamedPartsWithRenderersAndMaterials) {
    auto bundle = Open(ARCLASS_DEMO_BUNDLES "/human_heart.zip");
    ASSERT_NE(bundle, nullptr);
    SceneObject* parent = engine.ActiveScene().CreateObject("ContentParent");
    SceneObject* heart = bundle->LoadAsset("HumanHeart", parent);
    ASSERT_NE(heart, nullptr) << (logs.lines.empty() ? "" : logs.lines.back().text);
    bundle->Unload(false); // what the parts need was built before
    const std::pair<const char*, const char*> parts[] = {{"RightAtrium", "AtriumMaterial"},
                                                         {"LeftAtrium", "AtriumMaterial"},
                                                         {"RightVentricle", "VentricleMaterial"},
                                                         {"LeftVentricle", "VentricleMaterial"},
                                                         {"Aorta", "AortaMaterial"}};
    for (const auto& [name, material] : parts) {
        SceneObject* part = heart->Find(std::string("HumanHeart/") + name);
        ASSERT_NE(part, nullptr) << name;
        // The path holds HumanHeart twice: first the prefab's object, then the model's root node
        // spawned under it. Find starts below the object it is called on, so it needs only the
        // second.
        EXPECT_EQ(part->Path(), std::string("ContentParent/HumanHeart/HumanHeart/") + name);
        auto* renderer = part->GetComponent<MeshRenderer>();
        ASSERT_NE(renderer, nullptr) << name;
        ASSERT_NE(renderer->sharedMaterial(), nullptr) << name;
        EXPECT_EQ(renderer->sharedMaterial()->name, material);
        EXPECT_TRUE(renderer->sharedMaterial()->HasProperty("_Color"));
        auto* filter = part->GetComponent<MeshFilter>();
        ASSERT_NE(filter, nullptr);
        ASSERT_NE(filter->sharedMesh, nullptr);
        EXPECT_FALSE(filter->sharedMesh->indices.empty());
    }
    // The beat runs from the start: the model's root node changes its scale.
    auto* model = heart->GetComponent<ModelRenderer>();
    EXPECT_NEAR(model->ClipLength("Beat"), 0.8f, 1e-4f);
    Transform& root = heart->Find("HumanHeart")->GetTransform();
    std::vector<float> scales;
    // Twenty frames are 0.4 s, half of the 0.8 s beat.
    for (int i = 0; i < 20; ++i) {
        engine.Frame();
        scales.push_back(root.LocalScale().x);
    }
    // Unequal extremes show that the scale moved at all; how far and in which direction is left
    // open.
    EXPECT_NE(*std::min_element(scales.begin(), scales.end()),
              *std::max_element(scales.begin(), scales.end()));
}

TEST_F(ModelRendererTest, TheSolarSystemBundleSpawnsPlanetsUnderTheirOrbits) {
    auto bundle = Open(ARCLASS_DEMO_BUNDLES "/solar_system.zip");
    ASSERT_NE(bundle, nullptr);
    SceneObject* system = bundle->LoadAsset("SolarSystem");
    ASSERT_NE(system, nullptr);
    SceneObject* sun = system->Find("SolarSystem/Sun");
    ASSERT_NE(sun, nullptr);
    EXPECT_TRUE(sun->GetComponent<MeshRenderer>()->sharedMaterial()->IsKeywordEnabled("_EMISSION"));
    // The planet must hang below its orbit node, so that turning the orbit carries the planet
    // along.
    EXPECT_NE(system->Find("SolarSystem/EarthOrbit/Earth"), nullptr);
}

TEST_F(ModelRendererTest, AMissingOrDamagedModelFailsTheLoadWithAClearError) {
    struct Case {
        const char* name;
        std::string fields;
        std::string logPart;
    };
    const Case cases[] = {
        {"no such file", R"({"model": "models/none.glb"})", "models/none.glb"},
        {"not a model", R"({"model": "models/broken.glb"})",
         "the model 'models/broken.glb' is not a usable glTF binary"},
        {"no model named", R"({"animation": "Slide"})", "ModelRenderer has no \"model\" file"},
    };
    for (const Case& c : cases) {
        // Cleared so that a match below can only come from this case.
        logs.lines.clear();
        // Every case gets a bundle that holds just the broken file, so "models/none.glb" fails for
        // being absent and not for its content.
        auto bundle = OpenBytes(MakeBundle("fixture", {{"Specimen", ModelPrefab(c.fields)}},
                                           {{"models/broken.glb", "glTF-bytes, cut short"}}));
        EXPECT_EQ(bundle->LoadAsset("Specimen"), nullptr) << c.name;
        // The message has to name the bundle, the prefab and the object; the next check looks for
        // the reason itself.
        EXPECT_TRUE(Logged("Bundle \"fixture\": cannot load \"Specimen\": Specimen: ")) << c.name;
        EXPECT_TRUE(Logged(c.logPart)) << c.name;
        // A frame runs first, so that a removal put off until then is done before the scene is
        // searched for leftovers.
        engine.Frame();
        EXPECT_EQ(engine.ActiveScene().Find("Specimen"), nullptr) << c.name;
    }
}

TEST_F(ModelRendererTest, TheNamedClipLoopsOnTheNodesFromTheStart) {
    ModelRenderer* model = Specimen("Slide");
    ASSERT_NE(model, nullptr);
    Transform& box = model->Object().Find("Model/Box")->GetTransform();
    // The clip starts at z -3, which is also where the node rests without a clip, so movement is
    // proved only by the checks after this one.
    EXPECT_FLOAT_EQ(box.LocalPosition().z, SlideZ(0));
    for (int i = 0; i < 25; ++i)
        engine.Frame();
    // 25 frames are 0.5 s, so z is -(3 + 2 * 0.5) = -4.
    EXPECT_NEAR(box.LocalPosition().z, SlideZ(0.5f), 1e-4f);
    // The clip moves the box along z only; x must stay where the node was placed.
    EXPECT_NEAR(box.LocalPosition().x, 1, 1e-5f);
    for (int i = 0; i < 35; ++i) // 1.2 s: the second run
        engine.Frame();
    // 60 frames are 1.2 s. Less one run of the 1 s clip, that leaves 0.2 s, so z is -3.4; without
    // the loop it would be -5.
    EXPECT_NEAR(box.LocalPosition().z, SlideZ(0.2f), 1e-4f);
}

TEST_F(ModelRendererTest, WithoutAClipTheNodesKeepTheirPlacement) {
    ModelRenderer* model = Specimen("");
    ASSERT_NE(model, nullptr);
    for (int i = 0; i < 10; ++i)
        engine.Frame();
    EXPECT_FLOAT_EQ(model->Object().Find("Model/Box")->GetTransform().LocalPosition().z, SlideZ(0));
}

TEST_F(ModelRendererTest, AnAnimatorPlayingAStateTakesOverFromTheOwnClip) {
    ModelRenderer* model = Specimen("Slide");
    ASSERT_NE(model, nullptr);
    // The animator sits on the same object as the model renderer, which keeps its own clip "Slide"
    // set all the while.
    auto* animator = model->Object().AddComponent<Animator>();
    animator->speed = 0.5f;
    animator->Play("Slide");
    Transform& box = model->Object().Find("Model/Box")->GetTransform();
    for (int i = 0; i < 25; ++i)
        engine.Frame();
    // Half speed tells the two players apart: 25 frames give 0.25 s and z -3.5, where the model's
    // own clip would have reached -4.
    EXPECT_NEAR(box.LocalPosition().z, SlideZ(0.25f), 1e-4f);
    // Stopped animator: the model's own clip runs again.
    animator->SetEnabled(false);
    engine.Frame();
    // One frame gives 0.02 s and z -3.04, so the own clip did not run on behind the animator;
    // otherwise it would be near 0.52 s here.
    EXPECT_NEAR(box.LocalPosition().z, SlideZ(0.02f), 1e-4f);
}

TEST_F(ModelRendererTest, TheLegacyPlayerGetsTheClipLengthAndPlaysTheClip) {
    auto bundle =
        OpenBytes(MakeBundle("fixture", {{"Specimen", R"({"objects": [{"name": "Specimen", "components": [
            {"type": "Animation", "fields": {"clips": ["Slide"], "playAutomatically": false}},
            {"type": "ModelRenderer", "fields": {"model": "models/box.glb"}}]}]})"}},
                             {{"models/box.glb", TestGlb()}}));
    SceneObject* object = bundle->LoadAsset("Specimen");
    ASSERT_NE(object, nullptr);
    auto* legacy = object->GetComponent<Animation>();
    ASSERT_NE(legacy, nullptr);
    ASSERT_EQ(legacy->clips.size(), 1u);
    // The prefab gives only the clip's name, so the length of 1 s has to come from the model file.
    EXPECT_FLOAT_EQ(legacy->clips[0].length, 1.0f);
    // Automatic play is off in the prefab, so the clip's time starts with this call.
    ASSERT_TRUE(legacy->Play("Slide"));
    for (int i = 0; i < 10; ++i)
        engine.Frame();
    // Ten frames are 0.2 s, so z is -3.4.
    EXPECT_NEAR(object->Find("Model/Box")->GetTransform().LocalPosition().z, SlideZ(0.2f), 1e-4f);
    for (int i = 0; i < 50; ++i) // past its end: a clip that does not loop stays at its last pose
        engine.Frame();
    // By now 1.2 s have passed. A looping clip would be back at -3.4, but this one stays at -5 and
    // reports that it stopped.
    EXPECT_NEAR(object->Find("Model/Box")->GetTransform().LocalPosition().z, SlideZ(1), 1e-4f);
    EXPECT_FALSE(legacy->isPlaying());
}

TEST_F(ModelRendererTest, AModelFileLoadsFromTheContentFolderOnly) {
    std::filesystem::create_directories(folder.Path() / "content/models");
    WriteFileBytes(folder.Path() / "content/models/box.glb", TestGlb());
    // This is a good model too, so a refusal of it below can only be due to its path.
    WriteFileBytes(folder.Path() / "outside.glb", TestGlb());
    ModelRenderer::SetContentFolder((folder.Path() / "content").string());
    struct Case {
        std::string file;
        bool loads;
        std::string logPart;
    };
    // Paths that leave the folder are refused in three forms: directly, by way of a folder inside
    // it, and as an absolute path. A "./" that stays inside is accepted.
    const Case cases[] = {
        {"models/box.glb", true, ""},
        {"./models/box.glb", true, ""},
        {"../outside.glb", false,
         "\"modelFile\" must be a relative path inside the content folder, not '../outside.glb'"},
        {"models/../../outside.glb", false, "must be a relative path inside the content folder"},
        {(folder.Path() / "outside.glb").string(), false,
         "must be a relative path inside the content folder"},
        {"models/none.glb", false, "Model not found: "},
    };
    for (const Case& c : cases) {
        logs.lines.clear();
        SceneObject* object = nullptr;
        {
            // Waking is held back until this block ends, so the renderer already has its file name
            // when it starts to load.
            Scene::WakeSuspension fieldsFirst(engine.ActiveScene());
            object = engine.ActiveScene().CreateObject("Stage");
            object->AddComponent<ModelRenderer>()->modelFile = c.file;
        }
        // No frame has run since the block closed, so the model must be built as soon as the
        // object wakes.
        EXPECT_EQ(object->Find("Model/Box") != nullptr, c.loads) << c.file;
        if (!c.logPart.empty())
            EXPECT_TRUE(Logged(c.logPart)) << c.file;
        else
            EXPECT_TRUE(logs.lines.empty()) << c.file;
        // The object is removed and a frame run, so the next case starts without the previous
        // stage.
        Destroy(object);
        engine.Frame();
    }
}

} // namespace

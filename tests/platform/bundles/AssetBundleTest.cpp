/*
 * Builds small bundle archives in a temporary folder, opens them and loads their prefabs into a
 * scene, checking what arrives and what is left after a failure or an unload. Two probe components
 * show that field values and bundle files reach an object before it awakes. Failed loads are
 * judged by the captured log, which tests empty first so that the lines can be counted. The last
 * tests feed archives that must be accepted or refused on opening. The PNG writer is compiled in
 * here as static functions, so both macros must come before its include.
 */
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "platform/bundles/AssetBundle.h"
#include "platform/bundles/BundleAssetUser.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/components/Material.h"
#include "platform/engine/registry/Registry.h"
#include "platform/engine/ui/Sprite.h"

#include "tests/platform/bundles/BundleFixture.h"

#include <gtest/gtest.h>

namespace {

// Shows that a number from the prefab reached its field and, by counting, that Awake ran once for
// the instance.
struct BeatProbe : Behaviour {
    float speed = 0.0f;
    int awakes = 0;
    void Awake() override { ++awakes; }
};

// Stands in for the renderer's model component: reads the file its field names.
struct ModelProbe : Behaviour, BundleAssetUser {
    // Filled from the prefab's fields; ResolveBundleAssets then uses it as a path inside the
    // archive.
    std::string model;
    std::string bytes;
    // Records the order of events: it turns true only if the file was read before Awake ran.
    bool hadBytesInAwake = false;
    // Returning false with the error set makes the whole load fail, which the missing model file
    // case relies on.
    bool ResolveBundleAssets(const BundleAssets& assets, std::string& error) override {
        return assets.ReadFile(model, bytes, error);
    }
    void Awake() override { hadBytesInAwake = !bytes.empty(); }
};

// One object with both probes and a child. The model path must match the file that HeartBundle
// puts into the archive.
const std::string kHeartPrefab = R"({"objects": [{
    "name": "HumanHeart",
    "components": [{"type": "BeatProbe", "fields": {"speed": 45}},
                   {"type": "ModelProbe", "fields": {"model": "models/heart.glb"}}],
    "children": [{"name": "Aorta"}]}]})";

class AssetBundleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::SetConsoleEnabled(false);
        // Prefabs name component types and fields as text, so both probes must be registered
        // before a bundle is loaded.
        Registry::Global().Add<BeatProbe>("BeatProbe").Field("speed", &BeatProbe::speed);
        Registry::Global().Add<ModelProbe>("ModelProbe").Field("model", &ModelProbe::model);
        parent = engine.ActiveScene().CreateObject("ContentParent");
    }
    void TearDown() override { Log::SetConsoleEnabled(true); }

    std::unique_ptr<AssetBundle> OpenBundle(const std::string& bytes) {
        // Counting up gives each archive its own file, so a second bundle never overwrites one
        // that is still open.
        std::filesystem::path path = folder.Path() / ("bundle" + std::to_string(++opened) + ".zip");
        WriteFileBytes(path, bytes);
        std::string error;
        auto bundle = AssetBundle::Open(path.string(), 1024 * 1024, error);
        EXPECT_NE(bundle, nullptr) << error;
        return bundle;
    }
    // A test may pass its own prefab; the asset name and the model file stay the same, so a
    // failure comes from the prefab alone.
    std::unique_ptr<AssetBundle> HeartBundle(const std::string& prefab = kHeartPrefab) {
        return OpenBundle(
            MakeBundle("human_heart", {{"HumanHeart", prefab}}, {{"models/heart.glb", "glTF-bytes"}}));
    }

    Engine engine{std::make_unique<FixedStepClock>(0.02)};
    SceneObject* parent = nullptr;
    TempFolder folder;
    int opened = 0;
    // Collects the log lines while console output is off. Take hands them over and empties the
    // list.
    CapturingLogSink logs;
};

// The PNG writer hands over its output through this callback. It appends, so the result is whole
// even if the bytes come in several pieces.
void AppendBytes(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                               static_cast<std::size_t>(size));
}

// A width x height picture as PNG bytes.
std::string Png(int width, int height) {
    // Three bytes a pixel, all of one grey, in rows of width * 3 bytes without padding; a 3x2
    // picture takes 18 bytes.
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width * height * 3), 90);
    std::string png;
    stbi_write_png_to_func(AppendBytes, &png, width, height, 3, pixels.data(), width * 3);
    return png;
}

// A prefab whose material's texture is the bundle's picture at `picture`.
std::string PaintedPrefab(const std::string& picture) {
    // The path is pasted into the JSON as it is, so it must hold no quote or backslash.
    return R"({"materials": [{"name": "Painted", "textures": {"_MainTex": ")" + picture + R"("}}],
               "objects": [{"name": "Vase"}]})";
}

TEST_F(AssetBundleTest, PicturesThePrefabNamesAreDecodedForItsMaterialsAndADamagedOneFailsTheLoad) {
    const std::vector<std::pair<std::string, std::string>> files = {{"textures/glaze.png", Png(3, 2)},
                                                                    {"textures/spare.png", Png(4, 4)},
                                                                    {"textures/broken.png", "not a picture"}};
    // This archive holds the broken picture too, yet the load succeeds, because its prefab does
    // not name it.
    auto bundle = OpenBundle(MakeBundle("vase", {{"Vase", PaintedPrefab("textures/glaze.png")}}, files));
    ASSERT_NE(bundle->LoadAsset("Vase", parent), nullptr);
    std::shared_ptr<const Texture> glaze = Material::Named("Painted")->GetTexture("_MainTex");
    ASSERT_NE(glaze, nullptr);
    EXPECT_EQ(glaze->width, 3);
    EXPECT_EQ(glaze->height, 2);
    // The PNG was written with three channels but the texture has four bytes a pixel: 3 x 2 x 4 =
    // 24.
    EXPECT_EQ(glaze->pixels.size(), 3u * 2u * 4u);
    EXPECT_EQ(Sprite::Named("textures/spare.png")->texture, nullptr); // not named: not decoded

    auto broken = OpenBundle(MakeBundle("broken", {{"Vase", PaintedPrefab("textures/broken.png")}}, files));
    // Drops what was logged so far, so that the single line below belongs to the failed load.
    logs.Take();
    EXPECT_EQ(broken->LoadAsset("Vase", parent), nullptr);
    auto lines = logs.Take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].text.find("'textures/broken.png' is not a picture"), std::string::npos)
        << lines[0].text;
    // Materials and sprites are registered by name outside the scene, so they are cleared here to
    // keep them from later tests.
    Material::ClearRegistered();
    Sprite::ClearRegistered();
}

TEST_F(AssetBundleTest, LoadAssetInstantiatesTheNamedTemplateUnderTheParent) {
    auto bundle = HeartBundle();
    EXPECT_EQ(bundle->Name(), "human_heart");
    EXPECT_EQ(bundle->AllAssetNames(), std::vector<std::string>{"HumanHeart"});
    EXPECT_TRUE(bundle->Contains("HumanHeart"));
    // Asset names are matched with regard to case.
    EXPECT_FALSE(bundle->Contains("humanheart"));

    SceneObject* heart = bundle->LoadAsset("HumanHeart", parent);
    ASSERT_NE(heart, nullptr);
    EXPECT_EQ(heart->Parent(), parent);
    EXPECT_EQ(heart->Path(), "ContentParent/HumanHeart");
    EXPECT_NE(engine.ActiveScene().Find("ContentParent/HumanHeart/Aorta"), nullptr);
    auto* beat = heart->GetComponent<BeatProbe>();
    ASSERT_NE(beat, nullptr);
    EXPECT_FLOAT_EQ(beat->speed, 45.0f);
    // Awake has already run when LoadAsset returns; no frame was needed.
    EXPECT_EQ(beat->awakes, 1);

    // A second load is a second instance.
    SceneObject* another = bundle->LoadAsset("HumanHeart");
    ASSERT_NE(another, nullptr);
    // Without a parent the instance stands at the root of the scene.
    EXPECT_EQ(another->Parent(), nullptr);
}

TEST_F(AssetBundleTest, ModelComponentsGetTheBundleFilesBeforeAwake) {
    auto bundle = HeartBundle();
    SceneObject* heart = bundle->LoadAsset("HumanHeart", parent);
    ASSERT_NE(heart, nullptr);
    auto* model = heart->GetComponent<ModelProbe>();
    EXPECT_EQ(model->bytes, "glTF-bytes");
    EXPECT_TRUE(model->hadBytesInAwake);
}

TEST_F(AssetBundleTest, FailedLoadsLogWhyAndLeaveNothingInTheScene) {
    struct Case {
        const char* name;
        std::string prefab;
        std::string asset;
        std::string logPart;
    };
    // Each case breaks one step: the component type, the file a component asks for, the asset name
    // and the shape of the prefab. The second message carries the path ContentParent/HumanHeart,
    // so it must name the object as well as the file.
    const std::vector<Case> cases = {
        {"unknown behaviour",
         R"({"objects": [{"name": "HumanHeart", "components": [{"type": "RunThisCode", "fields": {}}]}]})",
         "HumanHeart", "unknown component type 'RunThisCode'"},
        {"missing model file",
         R"({"objects": [{"name": "HumanHeart", "components": [{"type": "ModelProbe", "fields": {"model": "models/none.glb"}}]}]})",
         "HumanHeart", "ContentParent/HumanHeart: no file 'models/none.glb' in the archive"},
        {"no such template", kHeartPrefab, "Skeleton", "the bundle has no such asset"},
        {"not a prefab", "[1, 2]", "HumanHeart", "human_heart/prefabs/HumanHeart.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto bundle = HeartBundle(c.prefab);
        logs.Take();
        EXPECT_EQ(bundle->LoadAsset(c.asset, parent), nullptr);
        // A frame runs before the children are looked at, so the check holds whether a failed load
        // removes its objects at once or at the next frame.
        engine.Frame();
        EXPECT_TRUE(parent->Children().empty());
        auto lines = logs.Take();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].level, LogLevel::Error);
        // The start of the line names the bundle and the asset in the same form for all causes;
        // the reason follows it and is checked on its own.
        EXPECT_TRUE(lines[0].text.starts_with("Bundle \"human_heart\": cannot load \"" + c.asset + "\": "))
            << lines[0].text;
        EXPECT_NE(lines[0].text.find(c.logPart), std::string::npos) << lines[0].text;
    }
}

TEST_F(AssetBundleTest, UnloadKeepingObjectsLeavesInstancesAndClosesTheBundle) {
    auto bundle = HeartBundle();
    SceneObject* heart = bundle->LoadAsset("HumanHeart", parent);
    // A Ref turns false once its object is destroyed, so it can be tested after the unload, when a
    // bare pointer could not.
    Ref<SceneObject> kept(heart);
    bundle->Unload(false);
    engine.Frame();
    ASSERT_TRUE(kept);
    // The probe holds its own copy of the bytes and does not need the archive any more.
    EXPECT_EQ(kept->GetComponent<ModelProbe>()->bytes, "glTF-bytes");
    EXPECT_FALSE(bundle->IsLoaded());
    // The list of names outlives the unload, while loading assets and reading files are refused
    // from then on.
    EXPECT_EQ(bundle->AllAssetNames(), std::vector<std::string>{"HumanHeart"});
    EXPECT_EQ(bundle->LoadAsset("HumanHeart", parent), nullptr);
    EXPECT_TRUE(logs.Contains("Bundle \"human_heart\": cannot load \"HumanHeart\": the bundle is unloaded"));
    std::string bytes;
    std::string error;
    EXPECT_FALSE(bundle->ReadFile("models/heart.glb", bytes, error));
    EXPECT_FALSE(bundle->HasFile("models/heart.glb"));
}

TEST_F(AssetBundleTest, UnloadAllDestroysTheInstances) {
    auto bundle = HeartBundle();
    Ref<SceneObject> first(bundle->LoadAsset("HumanHeart", parent));
    Ref<SceneObject> second(bundle->LoadAsset("HumanHeart", parent));
    // Made by the scene under the same parent, so it shows that the unload removes the bundle's
    // own instances and not whatever stands beside them.
    SceneObject* unrelated = engine.ActiveScene().CreateObject("Unrelated", parent);
    bundle->Unload(true);
    // The destroyed instances are checked after a frame, as destruction may be put off until then.
    engine.Frame();
    EXPECT_FALSE(first);
    EXPECT_FALSE(second);
    ASSERT_EQ(parent->Children().size(), 1u);
    EXPECT_EQ(parent->Children()[0].get(), unrelated);
}

TEST_F(AssetBundleTest, ABundleWithManyFilesWithinTheEntryLimitOpens) {
    std::vector<std::pair<std::string, std::string>> files;
    // With the manifest and the prefab the archive has about 2000 entries, well below the limit of
    // 10000 that the refusal in the next test names.
    for (int i = 0; i < 2000; ++i)
        files.emplace_back("textures/t" + std::to_string(i) + ".bin", "x");
    const std::filesystem::path path = folder.Path() / "many.zip";
    WriteFileBytes(path, MakeBundle("many", {{"A", EmptyPrefab("A")}}, files));
    std::string error;
    EXPECT_NE(AssetBundle::Open(path.string(), 1024 * 1024, error), nullptr) << error;
}

TEST_F(AssetBundleTest, OpenRefusesArchivesThatAreNotBundles) {
    // Writes the manifest text as given, so that it can be wrong in ways MakeBundle would not
    // produce. The bytes are read back before the temporary folder is removed at the end of the
    // lambda.
    auto withManifest = [](const std::string& manifest,
                           std::vector<std::pair<std::string, std::string>> files) {
        BundleWriter writer;
        writer.Add("manifest.json", manifest);
        for (auto& [path, bytes] : files)
            writer.Add(path, bytes);
        TempFolder temp;
        std::string error;
        writer.Write((temp.Path() / "b.zip").string(), error);
        return ReadFileBytes(temp.Path() / "b.zip");
    };
    const std::string prefab = "prefabs/A.json";
    // Pairs of archive bytes and a part of the expected error. The manifest of blanks is 2 MiB
    // against the 1 MiB limit passed to Open. The last entry gives its length of 22 explicitly,
    // because a string built from the literal alone would end at its first zero byte.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"not a zip", "not a readable archive"},
        {withManifest("{", {}), "manifest.json is not a JSON object"},
        {withManifest(R"({"format": 2, "name": "a", "assets": {}, "files": []})", {}), "has format 2"},
        {withManifest(R"({"format": 1, "assets": {}, "files": []})", {}), "has no \"name\""},
        {withManifest(R"({"format": 1, "name": "a", "assets": {"A": "prefabs/A.json"}, "files": []})",
                      {{prefab, "{}"}}),
         "asset \"A\" does not name a file of the \"files\" list"},
        {withManifest(R"({"format": 1, "name": "a", "assets": {}, "files": ["models/a.glb"]})", {}),
         "lists 'models/a.glb', which the archive does not hold"},
        {withManifest(std::string(2 * 1024 * 1024, ' '), {}), "more than the limit"},
        // Only an end-of-directory record that declares 60000 entries: refused before indexing.
        {std::string("PK\x05\x06\0\0\0\0\x60\xea\x60\xea\0\0\0\0\0\0\0\0\0\0", 22),
         "the archive has 60000 entries, more than the limit of 10000"},
    };
    for (const auto& [bytes, errorPart] : cases) {
        SCOPED_TRACE(errorPart);
        // The same file is written anew for each case, since no bundle from the case before is
        // left open on it.
        std::filesystem::path path = folder.Path() / "bad.zip";
        WriteFileBytes(path, bytes);
        std::string error;
        EXPECT_EQ(AssetBundle::Open(path.string(), 1024 * 1024, error), nullptr);
        EXPECT_NE(error.find(errorPart), std::string::npos) << error;
    }
}

} // namespace

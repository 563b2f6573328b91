/*
 * Builds every demo module into a temporary folder before each test, then opens the bundles and
 * checks what they hold. The usual path goes from a DemoModule to the zip the builder wrote,
 * through AssetBundle to the bytes of one file, and from there to a parser for models, pictures or
 * targets. The fixture owns the folder, the builder, the engine and the captured log, and
 * registers the component types before any bundle is opened. Other tests compare the output with
 * the bundles and the catalogue in the source tree, or measure the sound of the demo clips there.
 */
#include "challenge/ChallengeRegistration.h"
#include "challenge/DragAndDropRegistration.h"
#include "content/ContentBuilder.h"
#include "content/DemoModule.h"
#include "core/CoreRegistration.h"
#include "lessons/QuizLessonRegistration.h"
#include "lessons/SpaceLessonRegistration.h"
#include "platform/ar/BundleTargets.h"
#include "platform/ar/ImageTracker.h"
#include "platform/bundles/AssetBundle.h"
#include "platform/bundles/BundleAssetUser.h"
#include "platform/bundles/BundleAssets.h"
#include "platform/bundles/ZipArchive.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/components/ComponentRegistration.h"
#include "platform/engine/registry/Registry.h"
#include "platform/engine/ui/UiRegistration.h"
#include "viewing/ViewingRegistration.h"

#include "platform/timeline/TimelineRegistration.h"
#include "platform/video/SoundFileReader.h"
#include "tests/platform/bundles/BundleFixture.h"
#include "toolkit/ContentUtilityRegistration.h"
#include "toolkit/ToolkitRegistration.h"

#include <gtest/gtest.h>
#include <stb_image.h>

// An independent reader of the models the tool writes: if it accepts them, so will
// the renderer's loader. Images are not decoded (the models carry none). Its code is the
// renderer's (GltfLoader.cpp, linked through the tool): one tinygltf per program, declared
// with that file's settings.
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#include <tiny_gltf.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <set>

namespace {

// Stands in for the renderer's model component: takes the model named by its field.
struct FakeModelRenderer : Behaviour, BundleAssetUser {
    std::string model;
    // May stay empty: a prefab need not play an animation, and the spawning test accepts that.
    std::string animation;
    // Not registered as a field, so a prefab cannot set it; only ResolveBundleAssets fills it.
    // Bytes in here therefore show that the bundle's files were handed to the component.
    std::string bytes;
    // Runs while the bundle loads an asset, after the model field has been set, since that field
    // is the path being read. A failed read is passed on as false with the reader's error.
    bool ResolveBundleAssets(const BundleAssets& assets, std::string& error) override {
        return assets.ReadFile(model, bytes, error);
    }
};

// Being a set, it merges nodes that share a name, and unnamed nodes add one empty string. It
// answers whether a part exists, not how many there are.
std::set<std::string> NodeNames(const tinygltf::Model& model) {
    std::set<std::string> names;
    for (const auto& node : model.nodes)
        names.insert(node.name);
    return names;
}

// Stricter than the loader: a model that loads with a warning still counts as bad. The text is not
// cleared here, so callers pass a string that is still empty, or an old message would fail a good
// model.
bool LoadGlb(const std::string& bytes, tinygltf::Model& model, std::string& problems) {
    tinygltf::TinyGLTF loader;
    std::string warnings;
    bool ok = loader.LoadBinaryFromMemory(&model, &problems, &warnings,
                                          reinterpret_cast<const unsigned char*>(bytes.data()),
                                          static_cast<unsigned int>(bytes.size()));
    problems += warnings;
    return ok && problems.empty();
}

class ContentToolTest : public ::testing::Test {
  protected:
    // Runs anew for each test, so the registrations must bear being repeated within one process.
    // If a build fails, the fatal assertion ends the set-up and GoogleTest skips the test body.
    void SetUp() override {
        Log::SetConsoleEnabled(false);
        // The prefabs carry the UI, the engine's components, the toolkit's behaviours,
        // the module audio hand-over, timelines and the narrated steps' behaviours.
        RegisterUiTypes(Registry::Global());
        RegisterSceneComponentTypes(Registry::Global());
        RegisterToolkitTypes(Registry::Global());
        RegisterContentUtilityTypes(Registry::Global());
        RegisterTimelineTypes(Registry::Global());
        RegisterViewingTypes(Registry::Global());
        RegisterCoreTypes(Registry::Global()); // the challenge's retry control and busy indicator
        RegisterChallengeTypes(Registry::Global());
        RegisterDragAndDropTypes(Registry::Global());
        RegisterQuizLessonTypes(Registry::Global());
        RegisterSpaceLessonTypes(Registry::Global());
        // The fake takes the name the prefabs use for their model component, so they load
        // unchanged and need no renderer. Only these two fields can be filled from a prefab.
        Registry::Global()
            .Add<FakeModelRenderer>("ModelRenderer")
            .Field("model", &FakeModelRenderer::model)
            .Field("animation", &FakeModelRenderer::animation);
        // Building all modules here lets any test open any bundle without caring about order.
        for (const DemoModule& module : DemoModule::All()) {
            std::string error;
            ASSERT_TRUE(builder.Build(module, error)) << error;
        }
    }
    // The console switch is shared by the whole process, so it is turned back on even when the
    // test has failed.
    void TearDown() override { Log::SetConsoleEnabled(true); }

    // Returns null after a failed open. The fatal ASSERT macros cannot be used in a function that
    // returns a value, so this only records the failure; a caller that wants to stop must assert
    // on the result itself.
    std::unique_ptr<AssetBundle> Open(const DemoModule& module) {
        std::string error;
        auto bundle = AssetBundle::Open(builder.BundlePath(module).string(), 64 * 1024 * 1024, error);
        EXPECT_NE(bundle, nullptr) << error;
        return bundle;
    }
    // On a failed read the test is marked as failed but goes on with whatever is in the string,
    // normally nothing, so a parser may then complain as well.
    std::string Read(const AssetBundle& bundle, const std::string& path) {
        std::string bytes;
        std::string error;
        EXPECT_TRUE(bundle.ReadFile(path, bytes, error)) << error;
        return bytes;
    }
    // The name is the bundle file without ".zip" and must belong to a demo module, because the
    // search result is dereferenced directly. The static list keeps the returned reference valid
    // after the call.
    static const DemoModule& Module(const std::string& file) {
        static const std::vector<DemoModule> all = DemoModule::All();
        return *std::find_if(all.begin(), all.end(),
                             [&](const DemoModule& m) { return m.bundleFile == file; });
    }

    // Must stay declared before the builder: members are initialised in order of declaration, and
    // the builder's initialiser asks this folder for its path.
    TempFolder output;
    ContentBuilder builder{ARCLASS_SOURCE_DIR "/content/modules", output.Path()};
    Engine engine{std::make_unique<FixedStepClock>(0.02)};
    // Keeps log lines in memory, so that a failed load can be explained although the console is
    // off.
    CapturingLogSink logs;
};

TEST_F(ContentToolTest, EveryDemoBundleOpensAndSpawnsItsTemplatesWithTheirModels) {
    // One parent takes the instances of all modules; they are not removed between modules, and
    // each check uses the pointer its own load returned.
    SceneObject* parent = engine.ActiveScene().CreateObject("ContentParent");
    for (const DemoModule& module : DemoModule::All()) {
        SCOPED_TRACE(module.bundleFile);
        auto bundle = Open(module);
        ASSERT_NE(bundle, nullptr);
        std::string error;
        EXPECT_TRUE(bundle->VerifyFiles(error)) << error;
        // With equal counts and each listed asset loading below, the bundle can hold no asset that
        // the module does not declare, as long as the declared names differ.
        ASSERT_EQ(bundle->AllAssetNames().size(), module.assets.size());
        for (const auto& [asset, prefab] : module.assets) {
            SceneObject* instance = bundle->LoadAsset(asset, parent);
            // LoadAsset has no error parameter, so the reason is taken from the last log line. The
            // empty check matters because back() on an empty list is undefined.
            ASSERT_NE(instance, nullptr) << (logs.lines.empty() ? "" : logs.lines.back().text);
            EXPECT_EQ(instance->Name(), asset);
            auto* renderer = instance->GetComponent<FakeModelRenderer>();
            ASSERT_NE(renderer, nullptr);
            EXPECT_EQ(renderer->model, module.modelFile);
            // Equal bytes prove that the component was given its file before LoadAsset returned,
            // not merely the path.
            EXPECT_EQ(renderer->bytes, Read(*bundle, module.modelFile));

            // The animation the prefab plays, if any, is one the model has.
            tinygltf::Model model;
            ASSERT_TRUE(LoadGlb(renderer->bytes, model, error)) << error;
            EXPECT_TRUE(
                renderer->animation.empty() ||
                std::any_of(model.animations.begin(), model.animations.end(),
                            [&](const tinygltf::Animation& a) { return a.name == renderer->animation; }))
                << renderer->animation;
            // The model needs a node named like the asset: for the heart, the asset and its node
            // are both HumanHeart.
            EXPECT_TRUE(NodeNames(model).contains(asset));
        }
    }
}

TEST_F(ContentToolTest, TheHeartModelHasNamedPartsMaterialsAndABeat) {
    auto bundle = Open(Module("human_heart"));
    tinygltf::Model model;
    std::string problems;
    ASSERT_TRUE(LoadGlb(Read(*bundle, "models/human_heart.glb"), model, problems)) << problems;

    std::set<std::string> nodes = NodeNames(model);
    for (const char* part :
         {"HumanHeart", "RightAtrium", "LeftAtrium", "RightVentricle", "LeftVentricle", "Aorta"}) {
        EXPECT_TRUE(nodes.contains(part)) << part;
    }
    std::set<std::string> materials;
    for (const auto& material : model.materials)
        materials.insert(material.name);
    // Comparing whole sets also catches an extra or renamed material, which a check for each
    // expected name would let through.
    EXPECT_EQ(materials, (std::set<std::string>{"AtriumMaterial", "VentricleMaterial", "AortaMaterial"}));
    // HumanHeart is left out because it is the group that the parts belong to; tinygltf uses a
    // mesh index of -1 for a node that draws nothing.
    for (const auto& node : model.nodes) {
        if (node.name != "HumanHeart") {
            EXPECT_GE(node.mesh, 0) << node.name;
        }
    }
    ASSERT_EQ(model.animations.size(), 1u);
    const tinygltf::Animation& beat = model.animations[0];
    EXPECT_EQ(beat.name, "Beat");
    ASSERT_FALSE(beat.channels.empty());
    // The channel scales the group node, so one animation moves all the parts hanging from it
    // together.
    EXPECT_EQ(model.nodes[static_cast<std::size_t>(beat.channels[0].target_node)].name, "HumanHeart");
    EXPECT_EQ(beat.channels[0].target_path, "scale");
    // A sampler's input accessor holds the key times, and its maximum is the time of the last key,
    // which is the clip's length. 60 s / 75 beats = 0.8 s; the longer literal is 0.8 stored as a
    // float and widened to double, where plain 0.8 would be too far off for this comparison.
    const tinygltf::Accessor& times = model.accessors[static_cast<std::size_t>(beat.samplers[0].input)];
    EXPECT_DOUBLE_EQ(times.maxValues[0], 0.800000011920929); // one beat at 75 per minute

    // Every mesh has positions with bounds, normals and triangles.
    for (const auto& mesh : model.meshes) {
        const auto& primitive = mesh.primitives.at(0);
        const auto& positions =
            model.accessors[static_cast<std::size_t>(primitive.attributes.at("POSITION"))];
        EXPECT_EQ(positions.minValues.size(), 3u);
        EXPECT_TRUE(primitive.attributes.contains("NORMAL"));
        // Three indices make a triangle, so a remainder would mean an incomplete one at the end of
        // the list.
        EXPECT_EQ(model.accessors[static_cast<std::size_t>(primitive.indices)].count % 3, 0u);
    }
}

TEST_F(ContentToolTest, TheSolarSystemHasTheSunAndEightPlanetsOnOrbits) {
    auto bundle = Open(Module("solar_system"));
    tinygltf::Model model;
    std::string problems;
    ASSERT_TRUE(LoadGlb(Read(*bundle, "models/solar_system.glb"), model, problems)) << problems;
    std::set<std::string> nodes = NodeNames(model);
    for (const char* planet :
         {"Sun", "Mercury", "Venus", "Earth", "Mars", "Jupiter", "Saturn", "Uranus", "Neptune"}) {
        EXPECT_TRUE(nodes.contains(planet)) << planet;
    }
    ASSERT_EQ(model.animations.size(), 1u);
    EXPECT_EQ(model.animations[0].name, "Orbit");
    // One channel for each of the eight planets. The sun is in the list of nodes above but needs
    // no orbit.
    EXPECT_EQ(model.animations[0].channels.size(), 8u);
    for (const auto& channel : model.animations[0].channels)
        EXPECT_EQ(channel.target_path, "rotation");
}

TEST_F(ContentToolTest, ThumbnailsArePngPictures) {
    for (const DemoModule& module : DemoModule::All()) {
        SCOPED_TRACE(module.bundleFile);
        auto bundle = Open(module);
        std::string png = Read(*bundle, module.thumbnailFile);
        int width = 0;
        int height = 0;
        int channels = 0;
        // The final 4 asks for four bytes per pixel whatever the file holds, and the comparison
        // below relies on that. The channels variable still reports the file's own count.
        unsigned char* pixels =
            stbi_load_from_memory(reinterpret_cast<const unsigned char*>(png.data()),
                                  static_cast<int>(png.size()), &width, &height, &channels, 4);
        ASSERT_NE(pixels, nullptr) << stbi_failure_reason();
        // The centre offset below assumes this width: row 64, column 64 is pixel 64 * 128 + 64 =
        // 8256, which starts at byte 33024 of the decoded picture.
        EXPECT_EQ(width, 128);
        EXPECT_EQ(height, 128);
        // Drawn, not blank: the centre differs from the corner.
        EXPECT_NE(std::memcmp(pixels, pixels + (64 * 128 + 64) * 4, 4), 0);
        // The decoder allocated the pixels and the caller must release them with its matching
        // function.
        stbi_image_free(pixels);
    }
}

TEST_F(ContentToolTest, OutputIsDeterministicAndTheServedBundlesAreCurrent) {
    TempFolder again;
    // Writes to a folder of its own; with the fixture's folder it would overwrite the first build
    // and compare each file with itself.
    ContentBuilder second{ARCLASS_SOURCE_DIR "/content/modules", again.Path()};
    const std::filesystem::path served = ARCLASS_SOURCE_DIR "/server/demo/content/bundles";
    for (const DemoModule& module : DemoModule::All()) {
        SCOPED_TRACE(module.bundleFile);
        std::string error;
        ASSERT_TRUE(second.Build(module, error)) << error;
        // Whole zips may be compared here because both were packed by the same program, so even
        // the compressed bytes have to match. This fails if a time stamp or an unstable order gets
        // into the output.
        EXPECT_EQ(ReadFileBytes(builder.BundlePath(module)), ReadFileBytes(second.BundlePath(module)));

        // Compared file by file, so a different zlib build cannot make this fail.
        std::unique_ptr<ZipArchive> fresh = ZipArchive::Open(builder.BundlePath(module).string(), error);
        std::unique_ptr<ZipArchive> committed =
            ZipArchive::Open((served / (module.bundleFile + ".zip")).string(), error);
        ASSERT_NE(committed, nullptr) << "rebuild the demo bundles with arclass-content: " << error;
        // Checked first, so that the loop over the fresh names cannot overlook an entry that only
        // the served bundle has.
        ASSERT_EQ(committed->EntryNames(), fresh->EntryNames())
            << "rebuild the demo bundles with arclass-content";
        for (const std::string& name : fresh->EntryNames()) {
            std::string a;
            std::string b;
            ASSERT_TRUE(fresh->Read(name, 64 * 1024 * 1024, a, error)) << error;
            ASSERT_TRUE(committed->Read(name, 64 * 1024 * 1024, b, error)) << error;
            // A plain comparison inside EXPECT_TRUE keeps a mismatch from printing two whole
            // binary files, as EXPECT_EQ would.
            EXPECT_TRUE(a == b) << name << " differs: rebuild the demo bundles with arclass-content";
        }
    }
}

// Every module of the demo catalogue that names a bundle gets one: its file is built, and
// the template the catalogue asks for is the bundle's only asset, a model with named parts
// that have meshes, named materials and an animation.
TEST_F(ContentToolTest, EveryCatalogueBundleIsBuiltWithTheTemplateItNames) {
    std::ifstream in(ARCLASS_SOURCE_DIR "/server/demo/modules.json");
    // A missing or malformed catalogue makes the parser throw, which GoogleTest reports as a
    // failure of this test.
    const nlohmann::json catalogue = nlohmann::json::parse(in);
    std::size_t bundles = 0;
    for (const auto& entry : catalogue) {
        if (!entry.contains("bundle"))
            continue;
        ++bundles;
        const std::string file = entry["bundle"]["file"];
        // Cuts the last four characters, so "human_heart.zip" becomes "human_heart", the form that
        // bundleFile uses.
        const std::string stem = file.substr(0, file.size() - std::string(".zip").size());
        SCOPED_TRACE(file);
        // Held in a local so that begin, end and the iterator found below all belong to one vector
        // that outlives them.
        const std::vector<DemoModule> all = DemoModule::All();
        auto module =
            std::find_if(all.begin(), all.end(), [&](const DemoModule& m) { return m.bundleFile == stem; });
        ASSERT_NE(module, all.end());
        ASSERT_EQ(module->assets.size(), 1u);
        EXPECT_EQ(module->assets[0].first, entry["bundle"]["name"].get<std::string>());

        auto bundle = Open(*module);
        ASSERT_NE(bundle, nullptr);
        tinygltf::Model model;
        std::string problems;
        ASSERT_TRUE(LoadGlb(Read(*bundle, module->modelFile), model, problems)) << problems;
        std::size_t parts = 0;
        // The condition adds 1 or 0, so this counts nodes that both draw a mesh and have a name; a
        // group without a mesh is not a part.
        for (const auto& node : model.nodes)
            parts += node.mesh >= 0 && !node.name.empty();
        EXPECT_GE(parts, 3u);
        ASSERT_FALSE(model.materials.empty());
        for (const auto& material : model.materials)
            EXPECT_FALSE(material.name.empty());
        EXPECT_GE(model.animations.size(), 1u); // the plant cell adds its steps' highlights
    }
    // Each entry has matched a module above, so equal counts mean that no demo module is left out
    // of the catalogue, provided no two entries name the same file.
    EXPECT_EQ(bundles, DemoModule::All().size());
}

TEST_F(ContentToolTest, AMissingPrefabSourceIsAnError) {
    // A copy, so the extra asset does not leak into the shared list behind Module().
    DemoModule module = Module("human_heart");
    module.assets.emplace_back("Extra", "prefabs/Extra.json");
    std::string error;
    EXPECT_FALSE(builder.Build(module, error));
    EXPECT_NE(error.find("no prefab prefabs/Extra.json for Extra"), std::string::npos) << error;
}

} // namespace

// The AR modules carry their printed pictures: listed in the manifest, accepted by the
// tracker, and each with a printable A4 page listed in the index.
TEST_F(ContentToolTest, ArModulesCarryTargetsThatTheTrackerAcceptsAndPrintablePages) {
    TempFolder pages;
    // The third argument is where the printable pages go. The bundles go to the fixture's output
    // folder, so Open, which asks the fixture's builder for the path, finds the files this builder
    // has just written.
    ContentBuilder printing{ARCLASS_SOURCE_DIR "/content/modules", output.Path(), pages.Path()};
    int withTargets = 0;
    for (const DemoModule& module : DemoModule::All()) {
        if (module.targets.empty())
            continue;
        SCOPED_TRACE(module.bundleFile);
        ++withTargets;
        std::string error;
        ASSERT_TRUE(printing.Build(module, error)) << error;
        auto bundle = Open(module);
        ASSERT_NE(bundle, nullptr);
        std::vector<ImageTarget> targets;
        ASSERT_TRUE(ReadBundleTargets(bundle->Manifest(), *bundle, targets, error)) << error;
        // Fatal, because the lines below index the first target.
        ASSERT_EQ(targets.size(), module.targets.size());
        EXPECT_EQ(targets[0].name, module.targets[0].name);
        EXPECT_DOUBLE_EQ(targets[0].width, module.targets[0].width);
        ImageTracker tracker(CameraIntrinsics::FromFieldOfView(640, 480, 60));
        EXPECT_TRUE(tracker.AddTarget(targets[0], error)) << error;

        const std::string page = ReadFileBytes(pages.Path() / (module.bundleFile + ".png"));
        int width = 0, height = 0, channels = 0;
        // Reads only the picture's header, which is enough for its size and saves decoding a full
        // page.
        ASSERT_TRUE(stbi_info_from_memory(reinterpret_cast<const unsigned char*>(page.data()),
                                          static_cast<int>(page.size()), &width, &height, &channels));
        // 210 mm / 25.4 * 150 = 1240.2 and 297 mm / 25.4 * 150 = 1753.9, both cut down to whole
        // pixels.
        EXPECT_EQ(width, 1240); // A4 at 150 dots an inch
        EXPECT_EQ(height, 1753);
    }
    // Keeps the test from passing with nothing checked if the modules lose their targets.
    EXPECT_GE(withTargets, 2);
    std::string error;
    ASSERT_TRUE(printing.WritePrintableIndex(DemoModule::All(), error)) << error;
    const std::string index = ReadFileBytes(pages.Path() / "index.html");
    EXPECT_NE(index.find("href=\"human_heart.png\""), std::string::npos);
    EXPECT_NE(index.find("href=\"human_eye.png\""), std::string::npos);
}

// The served clips and the help clip speak: a sound track as long as the picture, with a voice
// in it (a silent or missing track fails).
TEST_F(ContentToolTest, TheDemoClipsCarryTheirNarration) {
    std::vector<std::pair<std::string, double>> clips;
    for (const DemoModule& module : DemoModule::All())
        clips.emplace_back(ARCLASS_SOURCE_DIR "/server/demo/content/videos/" + module.bundleFile + ".mp4",
                           4.0);
    clips.emplace_back(ARCLASS_SOURCE_DIR "/assets/videos/help.mp4", 6.0);
    for (const auto& [file, seconds] : clips) {
        SCOPED_TRACE(file);
        std::vector<std::int16_t> samples;
        std::string error;
        // Asking for mono at 22050 samples a second turns the sample count into a length: a 4 s
        // clip gives about 88200, and the 0.1 s allowed is 2205 samples either way.
        ASSERT_TRUE(SoundFileReader::ReadMono(file, 22050, samples, error)) << error;
        EXPECT_NEAR(static_cast<double>(samples.size()) / 22050, seconds, 0.1);
        // Summed as a double, since one squared sample can reach about 1.07e9 and a few of them
        // would overflow a 32-bit integer.
        double power = 0;
        for (std::int16_t s : samples)
            power += static_cast<double>(s) * s;
        // The root mean square, a measure of average loudness on the 16-bit scale, where 300 is
        // about one percent of full scale. Dividing by at least 1 makes an empty track come out as
        // 0 and fail cleanly.
        EXPECT_GT(std::sqrt(power / std::max<std::size_t>(samples.size(), 1)), 300.0)
            << "no voice in the track";
    }
}

/*
 * Packs glTF binaries into module zips with PackModule, then opens the zips and compares their
 * contents with the source models. The common path runs from PackOptions through the packer to a
 * zip in a temporary folder, then through ZipArchive to the model's bytes, which the model loader
 * reads for both the original and the packed file. ExpectSameGeometry compares the two loaded
 * models under a Tolerance chosen for the way of compressing. Two tests call the compression steps
 * directly, without the packer. The last tests cover the printed target picture and the inputs
 * that the packer must refuse.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "content/ModelPacker.h"
#include "platform/ar/BundleTargets.h"
#include "platform/ar/ImageTracker.h"
#include "platform/ar/TargetPicture.h"
#include "platform/bundles/AssetBundle.h"
#include "platform/bundles/BundleManifest.h"
#include "platform/bundles/ZipArchive.h"
#include "platform/render/GlbBinary.h"
#include "platform/render/GlbMeshoptCompression.h"
#include "platform/render/GlbQuantization.h"
#include "platform/render/GltfModel.h"

namespace {

const std::string kSamples = ARCLASS_GLTF_SAMPLES;

// A folder that lives as long as the object. The process id in its name keeps test programs
// running side by side apart, but two of these alive in one process would share a folder, and the
// first to go would delete it for both.
struct Temp {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("pack-" + std::to_string(::getpid()));
    Temp() { std::filesystem::create_directories(dir); }
    // Removes the folder with everything in it, so an archive opened from here should not be
    // needed after this object has gone.
    ~Temp() { std::filesystem::remove_all(dir); }
};

TEST(ModelPacker, AnyModelBecomesAModuleWithAFittedPrefabPlayingItsFirstClip) {
    if (!std::filesystem::exists(kSamples))
        GTEST_SKIP() << "no samples at " << kSamples;
    Temp temp;
    PackOptions options{kSamples + "/models/CesiumMan.glb", "CesiumMan", 0.5f, (temp.dir / "m.zip").string()};
    std::string report, error;
    ASSERT_TRUE(PackModule(options, report, error)) << error;
    // The line break is part of the searched text, so a longer number such as 46720 cannot match
    // by its beginning. The figures belong to this sample model and change if the sample does.
    EXPECT_NE(report.find("triangles: 4672\n"), std::string::npos) << report;
    EXPECT_NE(report.find("  0: 1024x1024, 209908 bytes\n"), std::string::npos) << report;
    EXPECT_NE(report.find("  0: (unnamed), 2 s\n"), std::string::npos) << report;
    EXPECT_NE(report.find("unsupported: none\n"), std::string::npos) << report;

    auto zip = ZipArchive::Open(options.output, error);
    ASSERT_NE(zip, nullptr) << error;
    std::string text;
    ASSERT_TRUE(zip->Read("manifest.json", 1 << 20, text, error)) << error;
    BundleManifest manifest;
    ASSERT_TRUE(BundleManifest::Parse(text, manifest, error)) << error;
    EXPECT_EQ(manifest.name, "CesiumMan");
    // Fatal, because the next line dereferences the pointer.
    ASSERT_NE(manifest.PrefabOf("CesiumMan"), nullptr);
    ASSERT_TRUE(zip->Read(*manifest.PrefabOf("CesiumMan"), 1 << 20, text, error)) << error;
    // The first object is the prefab's root, which carries both the fitting scale and the model
    // component.
    auto prefab = nlohmann::json::parse(text)["objects"][0];
    EXPECT_EQ(prefab["name"], "CesiumMan");
    // The man is 1.5 m tall: fitting him to half a metre scales him by a third.
    EXPECT_NEAR(prefab["transform"]["scale"][1].get<double>(), 0.5 / 1.507, 0.01);
    auto fields = prefab["components"][0]["fields"];
    EXPECT_EQ(prefab["components"][0]["type"], "ModelRenderer");
    EXPECT_EQ(fields["animation"], "0"); // the unnamed clip, by its index
    std::string model;
    // The model's path is taken from the prefab itself, so this also shows that the path leads to
    // a file in the bundle.
    ASSERT_TRUE(zip->Read(fields["model"].get<std::string>(), 1 << 24, model, error)) << error;
    // No compression was asked for, so the model should go in unaltered; its size is compared with
    // the source file's.
    EXPECT_EQ(model.size(), std::filesystem::file_size(options.model));
}

// Each triangle turned to start at its lowest corner: the encoder may rotate a
// triangle's corners, which keeps its winding.
std::vector<uint32_t> Triangles(std::vector<uint32_t> indices) {
    // The bound i + 2 keeps the step inside the list, and leftover indices that make no full
    // triangle stay untouched. The list is a copy, so the caller's mesh keeps its order.
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        // Turns left until the lowest corner comes first: 5 2 9 becomes 2 9 5 after one turn. The
        // comparisons are strict, so a triangle with its lowest index twice still ends the loop.
        while (indices[i] > indices[i + 1] || indices[i] > indices[i + 2])
            std::rotate(indices.begin() + static_cast<long>(i), indices.begin() + static_cast<long>(i) + 1,
                        indices.begin() + static_cast<long>(i) + 3);
    }
    return indices;
}

TEST(ModelPacker, MeshoptCompressionIsLosslessAndSmaller) {
    if (!std::filesystem::exists(kSamples))
        GTEST_SKIP() << "no samples at " << kSamples;
    for (const char* name : {"Duck", "CesiumMan", "AnimatedMorphCube"}) {
        const std::string path = kSamples + "/models/" + name + ".glb";
        std::ifstream in(path, std::ios::binary);
        std::string glb((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string packed, error;
        // Called without the quantization step, which is the part that loses precision; that is
        // why positions and normals can be compared for exact equality below.
        ASSERT_TRUE(CompressGlbMeshopt(glb, packed, error)) << name << ": " << error;
        EXPECT_LT(packed.size(), glb.size()) << name;
        // Both files go through the same loader, so a difference found below comes from the
        // compression and not from two ways of reading.
        auto plain = LoadGltfBinary(reinterpret_cast<const uint8_t*>(glb.data()), glb.size(), name);
        auto decoded = LoadGltfBinary(reinterpret_cast<const uint8_t*>(packed.data()), packed.size(), name);
        ASSERT_TRUE(plain && decoded) << name;
        ASSERT_EQ(decoded->meshes.size(), plain->meshes.size());
        for (size_t m = 0; m < plain->meshes.size(); ++m) {
            for (size_t p = 0; p < plain->meshes[m].primitives.size(); ++p) {
                const MeshArrays& a = plain->meshes[m].primitives[p].mesh;
                const MeshArrays& b = decoded->meshes[m].primitives[p].mesh;
                EXPECT_EQ(a.positions, b.positions) << name;
                EXPECT_EQ(a.normals, b.normals) << name;
                // Only the starting corner of each triangle is evened out. The triangles must
                // still come in the same order.
                EXPECT_EQ(Triangles(a.indices), Triangles(b.indices)) << name;
                EXPECT_EQ(a.weights.size(), b.weights.size()) << name;
            }
        }
        EXPECT_EQ(decoded->animations.size(), plain->animations.size());
        EXPECT_EQ(decoded->images.size(), plain->images.size());
    }
}

// A file that cannot be opened gives an empty string, not an error; the loading that follows is
// what fails.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {(std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()};
}

std::optional<ModelData> Load(const std::string& glb, const std::string& name) {
    return LoadGltfBinary(reinterpret_cast<const uint8_t*>(glb.data()), glb.size(), name);
}

// The largest distance along any one axis, so (-3, 1, 2) gives 3. Quantization rounds each axis on
// its own, and a limit on this value holds for all three.
float Largest(Vector3 v) {
    return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
}

// How far a compressed model's geometry may be from the file's: `lossy` within the
// quantization's steps (a share of each mesh's size; normals and texture coordinates
// absolute), or vertex for vertex when `sameVertices`.
struct Tolerance {
    float positions; // share of the mesh's largest extent
    // Read only when sameVertices is set, as is the limit on texture coordinates, so cases without
    // it pass 0 for both.
    float normals;
    float uvs;
    // True when the compression keeps the number and order of vertices, so that index i means the
    // same vertex in both models. When false, only the triangle counts and the bounding boxes are
    // compared.
    bool sameVertices;
};

// The packed model holds what the file held: the same nodes drawing the same meshes,
// each primitive with its triangles and its geometry within the tolerance.
void ExpectSameGeometry(const ModelData& plain, const ModelData& packed, const Tolerance& tolerance,
                        const std::string& name) {
    // The fatal assertions in here leave only this helper, not the calling test; the trace tells
    // which model was being compared.
    SCOPED_TRACE(name);
    // The packed model may have extra nodes, but only after the original ones: children, roots and
    // the checks below refer to nodes by index, so the first ones must keep their places.
    ASSERT_GE(packed.nodes.size(), plain.nodes.size());
    for (size_t n = 0; n < plain.nodes.size(); ++n) {
        EXPECT_EQ(packed.nodes[n].name, plain.nodes[n].name);
        EXPECT_EQ(packed.nodes[n].mesh, plain.nodes[n].mesh) << plain.nodes[n].name;
        EXPECT_EQ(packed.nodes[n].children, plain.nodes[n].children) << plain.nodes[n].name;
    }
    EXPECT_EQ(packed.roots, plain.roots);
    ASSERT_EQ(packed.meshes.size(), plain.meshes.size());
    for (size_t m = 0; m < plain.meshes.size(); ++m) {
        ASSERT_EQ(packed.meshes[m].primitives.size(), plain.meshes[m].primitives.size());
        for (size_t p = 0; p < plain.meshes[m].primitives.size(); ++p) {
            const MeshArrays& a = plain.meshes[m].primitives[p].mesh;
            const MeshArrays& b = packed.meshes[m].primitives[p].mesh;
            EXPECT_EQ(b.indices.size(), a.indices.size()) << "mesh " << m;
            // Both boxes start from the first vertex, so each primitive needs at least one
            // position.
            Vector3 lo = a.positions[0], hi = a.positions[0], blo = b.positions[0], bhi = b.positions[0];
            for (Vector3 v : a.positions)
                lo = Vector3::Min(lo, v), hi = Vector3::Max(hi, v);
            for (Vector3 v : b.positions)
                blo = Vector3::Min(blo, v), bhi = Vector3::Max(bhi, v);
            // Scales the tolerance to this primitive's size: an extent of 2 with a share of
            // 1/32767 allows about 0.00006. The floor of 1e-6 keeps the step above zero when all
            // positions coincide.
            const float step = tolerance.positions * std::max(Largest(hi - lo), 1e-6f);
            // The box corners can be compared even if the vertices were reordered or split, which
            // is what makes this check fit for every case.
            EXPECT_LE(Largest(blo - lo), step) << "mesh " << m;
            EXPECT_LE(Largest(bhi - hi), step) << "mesh " << m;
            if (!tolerance.sameVertices)
                continue;
            // Fatal, because the loops below use one index for both lists.
            ASSERT_EQ(b.positions.size(), a.positions.size());
            ASSERT_EQ(b.normals.size(), a.normals.size());
            ASSERT_EQ(b.uvs.size(), a.uvs.size());
            // The worst deviation of positions, normals and texture coordinates. Gathering the
            // maximum first gives one message per primitive and not one per vertex.
            float far = 0, bent = 0, moved = 0;
            for (size_t i = 0; i < a.positions.size(); ++i)
                far = std::max(far, Largest(b.positions[i] - a.positions[i]));
            for (size_t i = 0; i < a.normals.size(); ++i)
                bent = std::max(bent, Largest(b.normals[i] - a.normals[i]));
            // Coordinates as the base colour texture reads them (a texture transform may hold their range).
            auto reads = [](const ModelData& model, int material, Vector2 uv) {
                // Without a material there is no texture transform, so the coordinate counts as it
                // stands.
                if (material < 0)
                    return uv;
                const ModelTextureRef& t = model.materials[static_cast<size_t>(material)].baseTexture;
                // With offset 0 and scale 6, a stored 0.5 reads as 3. Comparing raw coordinates
                // would report a large error wherever the packer moved their range into the
                // transform.
                return Vector2{t.offset.x + t.scale.x * uv.x, t.offset.y + t.scale.y * uv.y};
            };
            // Each side uses its own material, because the packed one can carry a transform that
            // the original lacks.
            const int ma = plain.meshes[m].primitives[p].material,
                      mb = packed.meshes[m].primitives[p].material;
            for (size_t i = 0; i < a.uvs.size(); ++i) {
                const Vector2 ua = reads(plain, ma, a.uvs[i]), ub = reads(packed, mb, b.uvs[i]);
                moved = std::max({moved, std::fabs(ub.x - ua.x), std::fabs(ub.y - ua.y)});
            }
            EXPECT_LE(far, step) << "mesh " << m;
            EXPECT_LE(bent, tolerance.normals) << "mesh " << m;
            EXPECT_LE(moved, tolerance.uvs) << "mesh " << m;
        }
    }
    EXPECT_EQ(packed.animations.size(), plain.animations.size());
    EXPECT_EQ(packed.images.size(), plain.images.size());
    EXPECT_EQ(packed.skins.size(), plain.skins.size());
}

// Both ways of compressing, through the packer: the report gives the sizes, the bundle's
// model requires the extensions it uses and loads within the quantization's error.
TEST(ModelPacker, CompressedModulesHoldTheModelWithinItsQuantization) {
    if (!std::filesystem::exists(kSamples))
        GTEST_SKIP() << "no samples at " << kSamples;
    Temp temp;
    struct Case {
        const char* model;
        PackCompression compression;
        // The trailing underscore is needed because "requires" is a keyword since C++20.
        const char* requires_;
        // The position tolerance also tells which cases keep float positions: those with 1e-6
        // expect the report to say so.
        Tolerance tolerance;
    } cases[] = {
        // 16-bit positions over the mesh's half-size, 8-bit normals, 16-bit texture coordinates.
        {"Duck", PackCompression::Meshopt, "KHR_mesh_quantization", {1.0f / 32767, 0.01f, 1e-4f, true}},
        // Texture coordinates 0..6 (a repeating texture): 16 bits of their range and a texture transform.
        {"BoxTextured",
         PackCompression::Meshopt,
         "KHR_texture_transform",
         {1.0f / 32767, 0.01f, 2e-4f, true}},
        {"TextureSettingsTest",
         PackCompression::Meshopt,
         "KHR_texture_transform",
         {1.0f / 32767, 0.01f, 2e-4f, true}},
        // Skinned: the positions stay floats, the report says so.
        {"CesiumMan", PackCompression::Meshopt, "KHR_mesh_quantization", {1e-6f, 0.01f, 1e-4f, true}},
        {"AnimatedMorphCube",
         PackCompression::Meshopt,
         "EXT_meshopt_compression",
         {1e-6f, 0.01f, 1e-4f, true}},
        // 14-bit positions over the mesh's size; the encoder may order and split vertices.
        {"Duck", PackCompression::Draco, "KHR_draco_mesh_compression", {1.0f / 16383, 0, 0, false}},
        {"CesiumMan", PackCompression::Draco, "KHR_draco_mesh_compression", {1.0f / 16383, 0, 0, false}},
        {"WaterBottle", PackCompression::Draco, "KHR_draco_mesh_compression", {1.0f / 16383, 0, 0, false}},
    };
    for (const Case& c : cases) {
        const std::string which =
            std::string(c.model) + (c.compression == PackCompression::Draco ? " draco" : " meshopt");
        SCOPED_TRACE(which);
        // The zip is named after the model alone, so the Draco runs of Duck and CesiumMan replace
        // the zips of their Meshopt runs. Each pass has to read its file before the next one
        // starts.
        PackOptions options{kSamples + "/models/" + c.model + ".glb", c.model, 0,
                            (temp.dir / (std::string(c.model) + ".zip")).string(), c.compression};
        std::string report, error;
        ASSERT_TRUE(PackModule(options, report, error)) << error;
        auto zip = ZipArchive::Open(options.output, error);
        ASSERT_NE(zip, nullptr) << error;
        std::string glb;
        ASSERT_TRUE(zip->Read("models/" + std::string(c.model) + ".glb", 1 << 26, glb, error)) << error;
        const std::string original = ReadFile(options.model);
        // Builds the expected report line from the sizes measured here, so the packer's figures
        // have to agree with the model that is really in the bundle.
        const std::string line = std::string(c.compression == PackCompression::Draco ? "draco" : "meshopt") +
                                 ": model " + std::to_string(original.size()) + " -> " +
                                 std::to_string(glb.size()) + " bytes, geometry " +
                                 std::to_string(GlbGeometryBytes(original)) + " -> " +
                                 std::to_string(GlbGeometryBytes(glb)) + " bytes\n";
        EXPECT_NE(report.find(line), std::string::npos) << report;
        EXPECT_LT(GlbGeometryBytes(glb), GlbGeometryBytes(original));
        // Both sides must agree, so the note is neither missing nor out of place. The threshold
        // lies between the two kinds of case: 1e-6 is below 1e-5, while 1/32767 (about 3.1e-5) and
        // 1/16383 (about 6.1e-5) are above it.
        EXPECT_EQ(report.find("kept as it was") != std::string::npos, c.tolerance.positions < 1e-5f)
            << report;
        EXPECT_NE(report.find("bytes uncompressed, " +
                              std::to_string(std::filesystem::file_size(options.output)) +
                              " bytes compressed"),
                  std::string::npos)
            << report;
        std::string json, bin;
        ASSERT_TRUE(SplitGlb(glb, json, bin));
        // In glTF, a loader must refuse a file whose required extensions it does not support. A
        // compressed model that failed to list its extension here could be read wrongly instead of
        // being refused.
        auto required = nlohmann::json::parse(json)["extensionsRequired"];
        EXPECT_NE(std::find(required.begin(), required.end(), c.requires_), required.end()) << json;
        auto plain = Load(original, c.model);
        auto packed = Load(glb, c.model);
        ASSERT_TRUE(plain && packed);
        ExpectSameGeometry(*plain, *packed, c.tolerance, which);
    }
}

// The demo modules' geometry with meshopt compression: at least half the bytes saved, and
// each part still the object that draws its mesh.
TEST(ModelPacker, MeshoptHalvesTheDemoModulesGeometry) {
    int models = 0;
    // Takes whatever zips the folder holds, so a new demo bundle is covered without a change here.
    for (const auto& entry : std::filesystem::directory_iterator(ARCLASS_DEMO_BUNDLES)) {
        if (entry.path().extension() != ".zip")
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        std::string error, glb;
        auto zip = ZipArchive::Open(entry.path().string(), error);
        ASSERT_NE(zip, nullptr) << error;
        // Relies on the bundle and its model sharing a name: human_heart.zip must hold
        // models/human_heart.glb.
        const std::string model = "models/" + entry.path().stem().string() + ".glb";
        ASSERT_TRUE(zip->Read(model, 1 << 26, glb, error)) << error;
        std::string quantized, compressed;
        // Quantizing comes before compressing: it rounds the geometry to smaller numbers, and the
        // compressor then packs those without further loss.
        ASSERT_TRUE(QuantizeGlbGeometry(glb, quantized, error)) << error;
        ASSERT_TRUE(CompressGlbMeshopt(quantized, compressed, error)) << error;
        // Doubling the compressed size avoids the rounding of an integer division: 100001 bytes
        // may become 50000 but not 50001.
        EXPECT_LE(GlbGeometryBytes(compressed) * 2, GlbGeometryBytes(glb));
        auto plain = Load(glb, model);
        auto packed = Load(compressed, model);
        ASSERT_TRUE(plain && packed);
        ExpectSameGeometry(*plain, *packed, {1.0f / 32767, 0.01f, 1e-4f, true}, model);
        ++models;
    }
    // An empty or wrong folder would leave the loop without work, and the test would pass without
    // this count.
    EXPECT_GE(models, 6);
}

// A module with its picture: the AR scene's loader reads the target from the bundle and
// the tracker accepts it.
TEST(ModelPacker, AModuleWithATargetOpensInTheArTargetLoader) {
    if (!std::filesystem::exists(kSamples))
        GTEST_SKIP() << "no samples at " << kSamples;
    Temp temp;
    const std::string picture = (temp.dir / "card.png").string();
    // The temporary stream closes at the end of this statement, so the picture is completely
    // written before PackModule reads it.
    std::ofstream(picture, std::ios::binary) << EncodePng(MakeTargetPicture(7, 640, 480, "DUCK"));
    PackOptions options{kSamples + "/models/Duck.glb", "Duck",  0.3f, (temp.dir / "duck.zip").string(),
                        PackCompression::Meshopt,      picture, 0.15};
    std::string report, error;
    ASSERT_TRUE(PackModule(options, report, error)) << error;
    // The searched text stops before the score's value, which this test leaves open.
    EXPECT_NE(report.find("target: " + picture + ", 640x480, 0.15 m wide, score "), std::string::npos)
        << report;
    auto bundle = AssetBundle::Open(options.output, 64 * 1024 * 1024, error);
    ASSERT_NE(bundle, nullptr) << error;
    std::vector<ImageTarget> targets;
    ASSERT_TRUE(ReadBundleTargets(bundle->Manifest(), *bundle, targets, error)) << error;
    // Fatal, because the checks below index the first target.
    ASSERT_EQ(targets.size(), 1u);
    EXPECT_EQ(targets[0].name, "Duck");
    EXPECT_DOUBLE_EQ(targets[0].width, 0.15);
    EXPECT_EQ(targets[0].picture.width, 640);
    // The picture is stored under the module's name, not under that of its source file, which was
    // card.png.
    EXPECT_EQ(bundle->Manifest().targets[0].image, "targets/Duck.png");
    ImageTracker tracker(CameraIntrinsics::FromFieldOfView(640, 480, 60));
    EXPECT_TRUE(tracker.AddTarget(targets[0], error)) << error;
}

TEST(ModelPacker, WhatCannotBePackedIsRefusedWithTheReason) {
    Temp temp;
    // Serves twice: as a model that is not a glTF binary and as a target that is not a picture.
    std::ofstream(temp.dir / "notes.txt") << "not a model";
    const std::string blank = (temp.dir / "blank.png").string();
    // Every one of the 320 * 240 * 3 = 230400 bytes is 255, a plain white picture. It decodes
    // without trouble but offers the tracker no detail to recognise.
    std::ofstream(blank, std::ios::binary) << EncodePng({320, 240, std::vector<uint8_t>(320 * 240 * 3, 255)});
    const std::string box = kSamples + "/models/Box.glb";
    // Pairs a sample model with the given target, so that the target or its width is what gets the
    // module refused.
    auto target = [&](std::string file, double width, const std::string& zip) {
        return PackOptions{box,  "M", 0, (temp.dir / zip).string(), PackCompression::None, std::move(file),
                           width};
    };
    struct Case {
        PackOptions options;
        // Part of the expected message. It ties each refusal to its own cause, so a case that
        // fails for some other reason does not pass.
        const char* says;
    } cases[] = {
        {{(temp.dir / "missing.glb").string(), "M", 0, (temp.dir / "a.zip").string()}, "cannot read"},
        {{(temp.dir / "notes.txt").string(), "M", 0, (temp.dir / "b.zip").string()}, "not a glTF binary"},
        {{kSamples + "/models/Box.glb", "../M", 0, (temp.dir / "c.zip").string()}, "--name"},
        {target((temp.dir / "none.png").string(), 0.1, "d.zip"), "cannot read the target"},
        {target((temp.dir / "notes.txt").string(), 0.1, "e.zip"), "is not a PNG or JPEG picture"},
        {target(blank, 0.1, "f.zip"), "cannot be found by the camera: "},
        {target(blank, 0, "g.zip"), "--target needs --target-width"},
        {{kSamples + "/models/DuckDraco.glb", "M", 0, (temp.dir / "h.zip").string(), PackCompression::Draco},
         "compressed already"},
    };
    for (const Case& c : cases) {
        std::string report, error;
        EXPECT_FALSE(PackModule(c.options, report, error)) << c.says;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        // A refusal must leave no zip behind. The cases use different output names, so a file
        // found here can only come from the case being checked.
        EXPECT_FALSE(std::filesystem::exists(c.options.output));
    }
}

} // namespace

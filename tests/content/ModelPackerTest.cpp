#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "content/ModelPacker.h"
#include "platform/bundles/BundleManifest.h"
#include "platform/bundles/ZipArchive.h"
#include "platform/render/GlbMeshoptCompression.h"
#include "platform/render/GltfModel.h"

namespace {

const std::string kSamples = ARCLASS_GLTF_SAMPLES;

struct Temp {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("pack-" + std::to_string(::getpid()));
    Temp() { std::filesystem::create_directories(dir); }
    ~Temp() { std::filesystem::remove_all(dir); }
};

TEST(ModelPacker, AnyModelBecomesAModuleWithAFittedPrefabPlayingItsFirstClip) {
    if (!std::filesystem::exists(kSamples))
        GTEST_SKIP() << "no samples at " << kSamples;
    Temp temp;
    PackOptions options{kSamples + "/models/CesiumMan.glb", "CesiumMan", 0.5f, (temp.dir / "m.zip").string()};
    std::string report, error;
    ASSERT_TRUE(PackModule(options, report, error)) << error;
    EXPECT_NE(report.find("triangles: 4672\n"), std::string::npos) << report;
    EXPECT_NE(report.find("  0: 1024x1024\n"), std::string::npos) << report;
    EXPECT_NE(report.find("  0: (unnamed), 2 s\n"), std::string::npos) << report;
    EXPECT_NE(report.find("unsupported: none\n"), std::string::npos) << report;

    auto zip = ZipArchive::Open(options.output, error);
    ASSERT_NE(zip, nullptr) << error;
    std::string text;
    ASSERT_TRUE(zip->Read("manifest.json", 1 << 20, text, error)) << error;
    BundleManifest manifest;
    ASSERT_TRUE(BundleManifest::Parse(text, manifest, error)) << error;
    EXPECT_EQ(manifest.name, "CesiumMan");
    ASSERT_NE(manifest.PrefabOf("CesiumMan"), nullptr);
    ASSERT_TRUE(zip->Read(*manifest.PrefabOf("CesiumMan"), 1 << 20, text, error)) << error;
    auto prefab = nlohmann::json::parse(text)["objects"][0];
    EXPECT_EQ(prefab["name"], "CesiumMan");
    // The man is 1.5 m tall: fitting him to half a metre scales him by a third.
    EXPECT_NEAR(prefab["transform"]["scale"][1].get<double>(), 0.5 / 1.507, 0.01);
    auto fields = prefab["components"][0]["fields"];
    EXPECT_EQ(prefab["components"][0]["type"], "ModelRenderer");
    EXPECT_EQ(fields["animation"], "0"); // the unnamed clip, by its index
    std::string model;
    ASSERT_TRUE(zip->Read(fields["model"].get<std::string>(), 1 << 24, model, error)) << error;
    EXPECT_EQ(model.size(), std::filesystem::file_size(options.model));
}

// Each triangle turned to start at its lowest corner: the encoder may rotate a
// triangle's corners, which keeps its winding.
std::vector<uint32_t> Triangles(std::vector<uint32_t> indices) {
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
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
        ASSERT_TRUE(CompressGlbMeshopt(glb, packed, error)) << name << ": " << error;
        EXPECT_LT(packed.size(), glb.size()) << name;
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
                EXPECT_EQ(Triangles(a.indices), Triangles(b.indices)) << name;
                EXPECT_EQ(a.weights.size(), b.weights.size()) << name;
            }
        }
        EXPECT_EQ(decoded->animations.size(), plain->animations.size());
        EXPECT_EQ(decoded->images.size(), plain->images.size());
    }
}

TEST(ModelPacker, WhatCannotBePackedIsRefusedWithTheReason) {
    Temp temp;
    std::ofstream(temp.dir / "notes.txt") << "not a model";
    struct Case {
        PackOptions options;
        const char* says;
    } cases[] = {
        {{(temp.dir / "missing.glb").string(), "M", 0, (temp.dir / "a.zip").string()}, "cannot read"},
        {{(temp.dir / "notes.txt").string(), "M", 0, (temp.dir / "b.zip").string()}, "not a glTF binary"},
        {{kSamples + "/models/Box.glb", "../M", 0, (temp.dir / "c.zip").string()}, "--name"},
    };
    for (const Case& c : cases) {
        std::string report, error;
        EXPECT_FALSE(PackModule(c.options, report, error)) << c.says;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_FALSE(std::filesystem::exists(c.options.output));
    }
}

} // namespace

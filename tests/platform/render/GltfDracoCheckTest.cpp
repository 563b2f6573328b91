#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "platform/bundles/ZipArchive.h"
#include "platform/engine/Log.h"
#include "platform/render/GlbBinary.h"
#include "platform/render/GlbDracoCompression.h"
#include "platform/render/GltfModel.h"

namespace {

std::optional<ModelData> Load(const std::string& glb) {
    return LoadGltfBinary(reinterpret_cast<const uint8_t*>(glb.data()), glb.size(), "heart.glb");
}

// Draco data the parser would follow out of bounds: each damaged file is refused with a
// line naming what is wrong, and the undamaged one loads.
TEST(GltfDracoCheck, DamagedDracoPrimitivesAreRefusedWithTheReason) {
    std::string error, heart, draco;
    auto zip = ZipArchive::Open(std::string(ARCLASS_DEMO_BUNDLES) + "/human_heart.zip", error);
    ASSERT_NE(zip, nullptr) << error;
    ASSERT_TRUE(zip->Read("models/human_heart.glb", 1 << 24, heart, error)) << error;
    ASSERT_TRUE(CompressGlbDraco(heart, draco, error)) << error;
    ASSERT_TRUE(Load(draco));
    std::string text, bin;
    ASSERT_TRUE(SplitGlb(draco, text, bin));
    const nlohmann::json gltf = nlohmann::json::parse(text);
    const int view =
        gltf["meshes"][0]["primitives"][0]["extensions"]["KHR_draco_mesh_compression"]["bufferView"];
    struct Case {
        const char* says;
        std::function<void(nlohmann::json&)> damage;
    } cases[] = {
        {"names no buffer view",
         [](nlohmann::json& j) {
             j["meshes"][0]["primitives"][0]["extensions"]["KHR_draco_mesh_compression"]["bufferView"] = 99;
         }},
        {"has its data outside the binary chunk",
         [&](nlohmann::json& j) { j["bufferViews"][view]["buffer"] = 5; }},
        {"has its data outside the binary chunk",
         [&](nlohmann::json& j) { j["bufferViews"][view]["byteOffset"] = 1000000000; }},
        {"names no index accessor",
         [](nlohmann::json& j) { j["meshes"][0]["primitives"][0]["indices"] = 999; }},
        {"has no usable attribute POSITION",
         [](nlohmann::json& j) {
             j["meshes"][0]["primitives"][0]["extensions"]["KHR_draco_mesh_compression"]["attributes"]
              ["POSITION"] = 77;
         }},
        {"cannot be decoded", [&](nlohmann::json& j) { j["bufferViews"][view]["byteLength"] = 8; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        nlohmann::json damaged = gltf;
        c.damage(damaged);
        CapturingLogSink log;
        EXPECT_FALSE(Load(JoinGlb(damaged.dump(), bin)));
        bool said = false;
        for (const auto& line : log.lines)
            said = said ||
                   line.text.find("Model heart.glb cannot be read: the Draco data of mesh 0 primitive 0 " +
                                  std::string(c.says)) != std::string::npos;
        EXPECT_TRUE(said);
    }
}

} // namespace

/*
 * Damages one field at a time in a Draco-compressed model and checks that the loader refuses it
 * with a log line giving the reason. The model comes from a demo bundle, is compressed here and
 * split into JSON and binary data; each case edits a copy of the JSON and loads it again. The
 * first test puts the pieces back together as a binary file, the second goes through text files
 * with the buffer beside them or embedded.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "platform/bundles/ZipArchive.h"
#include "platform/engine/Log.h"
#include "platform/render/GlbBinary.h"
#include "platform/render/GlbDracoCompression.h"
#include "platform/render/GltfModel.h"
#include "tests/platform/render/GltfTextFixture.h"
#include "tests/support/TempFolder.h"

namespace {

// The name passed here is the one the expected log lines begin with.
std::optional<ModelData> Load(const std::string& glb) {
    return LoadGltfBinary(reinterpret_cast<const uint8_t*>(glb.data()), glb.size(), "heart.glb");
}

// The demo heart with Draco-compressed meshes, as JSON and binary chunk.
void DracoHeart(nlohmann::json& gltf, std::string& bin) {
    // Hands its results back through references because GoogleTest's ASSERT macros need a function
    // returning void. They leave only this function, so callers wrap it in ASSERT_NO_FATAL_FAILURE
    // to stop as well.
    std::string error, heart, draco;
    auto zip = ZipArchive::Open(std::string(ARCLASS_DEMO_BUNDLES) + "/human_heart.zip", error);
    ASSERT_NE(zip, nullptr) << error;
    ASSERT_TRUE(zip->Read("models/human_heart.glb", 1 << 24, heart, error)) << error;
    ASSERT_TRUE(CompressGlbDraco(heart, draco, error)) << error;
    // The compressed model must load before it is damaged; otherwise a later refusal would prove
    // nothing.
    ASSERT_TRUE(Load(draco));
    std::string text;
    ASSERT_TRUE(SplitGlb(draco, text, bin));
    gltf = nlohmann::json::parse(text);
}

// Looks for the text anywhere within a line, so other lines in the log do not disturb the check.
bool Said(const CapturingLogSink& log, const std::string& text) {
    for (const auto& line : log.lines)
        if (line.text.find(text) != std::string::npos)
            return true;
    return false;
}

// Draco data the parser would follow out of bounds: each damaged file is refused with a
// line naming what is wrong, and the undamaged one loads.
TEST(GltfDracoCheck, DamagedDracoPrimitivesAreRefusedWithTheReason) {
    nlohmann::json gltf;
    std::string bin;
    ASSERT_NO_FATAL_FAILURE(DracoHeart(gltf, bin));
    // The buffer view holding the compressed data of the first primitive, which the cases below
    // damage.
    const int view =
        gltf["meshes"][0]["primitives"][0]["extensions"]["KHR_draco_mesh_compression"]["bufferView"];
    // says is the end of the expected log line, and damage makes the one change that should bring
    // it about.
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
        // A fresh copy for each case keeps the damage from adding up.
        nlohmann::json damaged = gltf;
        c.damage(damaged);
        CapturingLogSink log;
        EXPECT_FALSE(Load(JoinGlb(damaged.dump(), bin)));
        EXPECT_TRUE(Said(log, "Model heart.glb cannot be read: the Draco data of mesh 0 primitive 0 " +
                                  std::string(c.says)));
    }
}

// A glTF text file's Draco data in a buffer file beside it or in a data: address: the same checks
// against the bytes the parser reads there.
TEST(GltfDracoCheck, DracoDataInTheBuffersOfATextFileIsCheckedTheSameWay) {
    nlohmann::json gltf;
    std::string bin;
    ASSERT_NO_FATAL_FAILURE(DracoHeart(gltf, bin));
    // The binary chunk may carry padding after the buffer. Cutting it to the declared length makes
    // the file and the embedded data exactly as long as the JSON says.
    bin.resize(gltf["buffers"][0]["byteLength"].get<size_t>());
    TempFolder folder;
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // before it is loaded.
    std::ofstream(folder / "heart.bin", std::ios::binary) << bin;
    nlohmann::json beside = gltf, embedded = gltf;
    beside["buffers"][0]["uri"] = "heart.bin";
    embedded["buffers"][0]["uri"] = "data:application/octet-stream;base64," + Base64(bin);
    // The folder is where a relative name such as heart.bin is looked up; the embedded variant
    // gets it too but has its bytes in the JSON.
    const auto load = [&](const nlohmann::json& j) {
        return LoadGltfText(j.dump(), folder.Path().string(), "heart.gltf");
    };
    ASSERT_TRUE(load(beside));
    ASSERT_TRUE(load(embedded));

    const int view =
        gltf["meshes"][0]["primitives"][0]["extensions"]["KHR_draco_mesh_compression"]["bufferView"];
    // The byteLength case asks for as many bytes as the whole buffer has, from a view that starts
    // further in, so its end lies past the buffer.
    struct Case {
        const char* says;
        std::function<void(nlohmann::json&)> damage;
    } cases[] = {
        {"has its data outside its buffer",
         [&](nlohmann::json& j) { j["bufferViews"][view]["byteOffset"] = 1000000000; }},
        {"has its data outside its buffer",
         [&](nlohmann::json& j) { j["bufferViews"][view]["byteLength"] = bin.size(); }},
        {"has its data outside its buffer", [&](nlohmann::json& j) { j["bufferViews"][view]["buffer"] = 5; }},
        {"names no buffer view",
         [](nlohmann::json& j) {
             j["meshes"][0]["primitives"][0]["extensions"]["KHR_draco_mesh_compression"]["bufferView"] = -1;
         }},
        {"has no usable attribute POSITION",
         [](nlohmann::json& j) {
             j["meshes"][0]["primitives"][0]["extensions"]["KHR_draco_mesh_compression"]["attributes"]
              ["POSITION"] = 77;
         }},
    };
    // Each damage runs on both variants, and comparing the pointer tells the trace which one
    // failed.
    for (const nlohmann::json* base : {&beside, &embedded}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.says) + (base == &beside ? " (file)" : " (data: address)"));
            nlohmann::json damaged = *base;
            c.damage(damaged);
            CapturingLogSink log;
            EXPECT_FALSE(load(damaged));
            EXPECT_TRUE(Said(log, "Model heart.gltf cannot be read: the Draco data of mesh 0 primitive 0 " +
                                      std::string(c.says)));
        }
    }
}

} // namespace

/*
 * Runs the model loader on binary glTF data and compares the returned model with known values. One
 * case walks the nodes, mesh, material and animation of a small generated model, another feeds in
 * broken input and reads the captured log, and a third samples a channel filled in by hand. The
 * last reads a real sample file, decodes its images one at a time and expects the loader's images
 * to match.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "platform/engine/Log.h"
#include "platform/render/GlbBinary.h"
#include "platform/render/GltfModel.h"
#include "platform/render/ImageFiles.h"
#include "tests/platform/render/GlbFixture.h"

namespace {

TEST(GltfLoader, ReadsTheHierarchyMeshMaterialAndAnimationInEngineAxes) {
    auto glb = MakeTestGlb();
    auto model = LoadGltfBinary(glb.data(), glb.size(), "test.glb");
    ASSERT_TRUE(model);
    ASSERT_EQ(model->nodes.size(), 2u);
    EXPECT_EQ(model->roots, std::vector<int>{0});
    EXPECT_EQ(model->nodes[0].name, "Model");
    EXPECT_EQ(model->nodes[0].children, std::vector<int>{1});
    const ModelNode& box = model->nodes[1];
    EXPECT_EQ(box.name, "Box");
    EXPECT_EQ(box.parent, 0);
    EXPECT_EQ(box.position, (Vector3{1, 2, -3})); // z mirrored into the left-handed world
    // Fatal, because the same value is the index used for the mesh lookup that follows.
    ASSERT_EQ(box.mesh, 0);
    const auto& prim = model->meshes[0].primitives.at(0);
    EXPECT_EQ(prim.mesh.positions.size(), 4u);
    EXPECT_EQ(prim.mesh.normals[0], (Vector3{0, 0, -1}));
    // Mirroring one axis reverses the winding of a triangle, so two indices of each have to trade
    // places for the front to stay on the side of the normal.
    EXPECT_EQ(prim.mesh.indices, (std::vector<uint32_t>{0, 2, 1, 0, 3, 2})); // winding kept outward
    ASSERT_EQ(prim.material, 0);
    const ModelMaterial& red = model->materials[0];
    EXPECT_EQ(red.baseColor, (Color{1, 0, 0, 0.5f}));
    EXPECT_EQ(red.emission, (Color{0, 0.5f, 0, 1}));
    EXPECT_EQ(red.alphaMode, ModelAlphaMode::Blend);
    ASSERT_EQ(model->animations.size(), 1u);
    const ModelAnimation& slide = model->animations[0];
    EXPECT_EQ(slide.name, "Slide");
    EXPECT_FLOAT_EQ(slide.duration, 1);
    const ModelChannel& ch = slide.channels.at(0);
    EXPECT_EQ(ch.node, 1);
    // Halfway between the outer keys: z goes from -3 to -5 over one second, so 0.5 gives -3 + 0.5
    // * -2 = -4.
    Vector4 half = SampleChannel(ch, 0.5f);
    EXPECT_FLOAT_EQ(half.z, -4);
    EXPECT_FLOAT_EQ(SampleChannel(ch, -1).z, -3); // clamped before the first key
    EXPECT_FLOAT_EQ(SampleChannel(ch, 9).z, -5);  // and after the last
}

TEST(GltfLoader, BadDataIsOneLogLineNamingTheModel) {
    // Has to exist before the first load, since the three failures below are looked up by their
    // order in it.
    CapturingLogSink log;
    const uint8_t junk[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    EXPECT_FALSE(LoadGltfBinary(junk, sizeof junk, "broken.glb"));
    auto glb = MakeTestGlb();
    glb.resize(glb.size() - 40); // cut transfer: the binary chunk is short
    EXPECT_FALSE(LoadGltfBinary(glb.data(), glb.size(), "cut.glb"));
    EXPECT_FALSE(LoadGltfFile("/nonexistent/model.glb"));
    ASSERT_EQ(log.lines.size(), 3u);
    EXPECT_NE(log.lines[0].text.find("broken.glb"), std::string::npos);
    EXPECT_NE(log.lines[1].text.find("cut.glb"), std::string::npos);
    EXPECT_EQ(log.lines[2].text, "Model not found: /nonexistent/model.glb");
}

TEST(GltfLoader, RotationKeysAreMirroredAndSlerped) {
    ModelChannel ch;
    ch.path = ModelChannelPath::Rotation;
    ch.width = 4;
    ch.times = {0, 1};
    Quaternion a = Quaternion::Identity(), b = Quaternion::Euler(0, 90, 0);
    // Keys lie one after the other, width floats each, so the second rotation starts at index 4.
    ch.values = {a.x, a.y, a.z, a.w, b.x, b.y, b.z, b.w};
    Vector4 mid = SampleChannel(ch, 0.5f);
    Quaternion expected = Quaternion::Euler(0, 45, 0);
    // Half of 90 degrees gives y = sin(22.5°), about 0.383. An unnormalised linear blend would
    // give 0.354 and fail the tolerance.
    EXPECT_NEAR(mid.y, expected.y, 1e-4);
    EXPECT_NEAR(mid.w, expected.w, 1e-4);
    ch.interpolation = ModelInterpolation::Step;
    // Step holds the earlier key until the next one is reached, so 0.9 still gives the identity's
    // w of 1.
    EXPECT_EQ(SampleChannel(ch, 0.9f).w, a.w);
}

} // namespace

// A model's images are decoded together on several threads: each still lands in its own place,
// with the pixels it has alone.
TEST(GltfLoader, EachImageOfAModelHasItsOwnPixels) {
    const std::string path = std::string(ARCLASS_GLTF_SAMPLES) + "/models/TextureTransformTest.glb";
    std::ifstream file(path, std::ios::binary);
    const std::string glb((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::string text, bin;
    ASSERT_TRUE(SplitGlb(glb, text, bin)) << path;
    const nlohmann::json gltf = nlohmann::json::parse(text);
    auto model = LoadGltfFile(path);
    ASSERT_TRUE(model);
    ASSERT_EQ(model->images.size(), gltf["images"].size());
    ASSERT_GE(model->images.size(), 5u);
    for (size_t i = 0; i < model->images.size(); ++i) {
        SCOPED_TRACE(i);
        // Follows the file's own indirection, image to buffer view to byte range in the binary
        // chunk. The offset is optional in glTF and counts as 0 when left out.
        const auto& view = gltf["bufferViews"][gltf["images"][i]["bufferView"].get<size_t>()];
        int width = 0, height = 0;
        std::vector<uint8_t> rgba;
        ASSERT_TRUE(DecodeImage(reinterpret_cast<const uint8_t*>(bin.data()) + view.value("byteOffset", 0u),
                                view["byteLength"].get<size_t>(), width, height, rgba));
        EXPECT_EQ(model->images[i].width, width);
        EXPECT_EQ(model->images[i].height, height);
        EXPECT_TRUE(model->images[i].rgba == rgba);
    }
}

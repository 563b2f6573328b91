/*
 * Loads sample glTF models from a folder fixed at build time and checks what the loader returns,
 * without drawing anything. One test goes through the listed binary files and then a few text
 * files whose data lies beside them; the other compares three encodings of the same duck. Both
 * skip when the folder is absent, so a checkout without the samples does not fail.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/components/Camera.h"
#include "platform/engine/components/Light.h"
#include "platform/engine/components/MeshRenderer.h"
#include "platform/render/ImageFiles.h"
#include "platform/render/ModelRenderer.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/SdlWindow.h"

// The Khronos sample models, read in place (see the samples' README).
namespace {

const std::string kSamples = ARCLASS_GLTF_SAMPLES;
constexpr int kWidth = 400;
constexpr int kHeight = 400;

std::string ModelPath(const std::string& name) {
    return kSamples + "/models/" + name + ".glb";
}

// Every sample, by the file it is in; all of them load.
const char* const kAll[] = {"Box",
                            "BoxTextured",
                            "TextureCoordinateTest",
                            "Duck",
                            "Avocado",
                            "WaterBottle",
                            "OrientationTest",
                            "NegativeScaleTest",
                            "CesiumMilkTruck",
                            "MetalRoughSpheresNoTextures",
                            "NormalTangentTest",
                            "TextureSettingsTest",
                            "AlphaBlendModeTest",
                            "EmissiveStrengthTest",
                            "UnlitTest",
                            "AnimatedCube",
                            "BoxAnimated",
                            "InterpolationTest",
                            "RiggedSimple",
                            "RiggedFigure",
                            "CesiumMan",
                            "AnimatedMorphCube",
                            "VertexColorTest",
                            "MultiUVTest",
                            "SimpleSparseAccessor",
                            "TextureTransformTest",
                            "DuckQuantized",
                            "DuckDraco"};

TEST(GltfSamples, EveryModelLoadsWithMeshesAndTheGltfSourcesToo) {
    if (!std::filesystem::exists(kSamples))
        GTEST_SKIP() << "no samples at " << kSamples;
    for (const char* name : kAll) {
        auto model = LoadGltfFile(ModelPath(name));
        // The model is dereferenced below, so a failed load has to end the test here rather than
        // only be noted.
        ASSERT_TRUE(model) << name;
        size_t triangles = 0;
        for (const auto& mesh : model->meshes) {
            // Triangles are counted from the index list, three indices each. A primitive without
            // indices adds nothing, so a model made only of such primitives fails the check below.
            for (const auto& p : mesh.primitives)
                triangles += p.mesh.indices.size() / 3;
        }
        EXPECT_GT(triangles, 0u) << name;
    }
    // .gltf files with their buffers and images beside them.
    for (const char* source :
         {"AnimatedCube/glTF/AnimatedCube.gltf", "SimpleSparseAccessor/glTF/SimpleSparseAccessor.gltf",
          "TextureTransformTest/glTF/TextureTransformTest.gltf", "Duck/glTF-Draco/Duck.gltf",
          "Duck/glTF-Quantized/Duck.gltf"}) {
        auto model = LoadGltfFile(kSamples + "/source/Models/" + source);
        ASSERT_TRUE(model) << source;
        // A model without images passes through this loop unchecked.
        for (const auto& image : model->images)
            EXPECT_GT(image.width, 0) << source;
    }
}

TEST(GltfSamples, CompressedAndQuantizedDucksMatchThePlainOne) {
    if (!std::filesystem::exists(kSamples))
        GTEST_SKIP() << "no samples at " << kSamples;
    auto plain = LoadGltfFile(ModelPath("Duck"));
    auto draco = LoadGltfFile(ModelPath("DuckDraco"));
    auto quantized = LoadGltfFile(ModelPath("DuckQuantized"));
    // All three must have loaded before one is dereferenced.
    ASSERT_TRUE(plain && draco && quantized);
    auto triangles = [](const ModelData& m) {
        // at() throws on a model without meshes or primitives, which fails the test instead of
        // reading out of range.
        return m.meshes.at(0).primitives.at(0).mesh.indices.size() / 3;
    };
    // Only the counts are compared, because Draco may reorder vertices and triangles.
    EXPECT_EQ(triangles(*draco), triangles(*plain));
    EXPECT_EQ(triangles(*quantized), triangles(*plain));
    // Quantized positions are integers scaled by the node: the normals still come out unit length.
    const auto& q = quantized->meshes.at(0).primitives.at(0).mesh;
    // The next check reads the first normal, so the list must not be empty.
    ASSERT_FALSE(q.normals.empty());
    EXPECT_NEAR(q.normals[0].Magnitude(), 1.0f, 0.02f);
    // One texture coordinate for each vertex: a shorter list would leave vertices without one.
    EXPECT_EQ(q.uvs.size(), q.positions.size());
}

} // namespace

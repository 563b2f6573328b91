/*
 * Feeds small glTF texts, mostly written inline, to the loader and checks what comes out at each
 * stage: the parsed model, the list of ignored features and the log, the GL sampler settings, and
 * the engine objects made by InstantiateModel. Colour conversion, animation sampling, morph
 * blending and skinning are compared with values that can be worked out by hand. Positions in the
 * files use glTF's axes, and loading mirrors z.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/components/Material.h"
#include "platform/engine/components/MeshRenderer.h"
#include "platform/engine/components/SkinnedMeshRenderer.h"
#include "platform/render/ColorSpace.h"
#include "platform/render/GltfModel.h"
#include "platform/render/MeshDeformation.h"
#include "platform/render/ModelInstantiator.h"
#include "platform/render/ModelRenderer.h"
#include "tests/platform/render/GltfTextFixture.h"

// Has an effect only when defined before the GL header is included. The tests below take just
// constants such as GL_REPEAT from it.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

namespace {

// One triangle in the file's axes: (0,0,0), (1,0,0), (0,1,0); extra JSON members after it.
std::string Triangle(const std::string& extra, const std::string& primitive = "") {
    // Nine floats make 36 bytes, the length stated in the buffer view. Both arguments are pasted
    // in as raw JSON and must begin with a comma: primitive goes inside the mesh primitive after
    // its attributes, extra goes to the top level after the buffer.
    const std::string bin = Floats({0, 0, 0, 1, 0, 0, 0, 1, 0});
    return R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],"nodes":[{"mesh":0}],
"meshes":[{"primitives":[{"attributes":{"POSITION":0})" +
           primitive + R"(}]}],
"accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3"}],
"bufferViews":[{"buffer":0,"byteLength":36}],)" +
           Buffer(bin) + extra + "}";
}

TEST(GltfFeatures, RequiredExtensionsAreCheckedAndIgnoredFeaturesLoggedOncePerModel) {
    CapturingLogSink log;
    EXPECT_FALSE(LoadGltfText(Triangle(R"(,"extensionsUsed":["KHR_materials_pbrSpecularGlossiness"],
        "extensionsRequired":["KHR_materials_pbrSpecularGlossiness"])"),
                              "", "old.gltf"));
    // The missing extension must be the only line, with no second message about the failed load.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].text,
              "Model old.gltf needs the unsupported extension KHR_materials_pbrSpecularGlossiness");

    // Emptied so that the count below covers the second model only.
    log.lines.clear();
    auto model =
        LoadGltfText(Triangle(R"(,"extensionsUsed":["KHR_materials_clearcoat","KHR_mesh_quantization"],
        "extensionsRequired":["KHR_mesh_quantization"],
        "materials":[{"extensions":{"KHR_materials_clearcoat":{}}},{"extensions":{"KHR_materials_clearcoat":{}}}],
        "cameras":[{"type":"perspective","perspective":{"yfov":1,"znear":0.1}}])"),
                     "", "coat.gltf");
    ASSERT_TRUE(model);
    // An extension named for the whole file and its use in a material are listed as separate
    // entries. KHR_mesh_quantization is required yet missing from the list, so it counts as
    // supported.
    EXPECT_EQ(model->ignored,
              (std::vector<std::string>{"the extension KHR_materials_clearcoat",
                                        "the material extension KHR_materials_clearcoat", "cameras"}));
    EXPECT_EQ(log.lines.size(), 3u); // two materials with the same extension: one line
    EXPECT_EQ(log.lines[2].text, "Model coat.gltf ignores cameras");
}

TEST(GltfFeatures, LightsKeepTheirConesAndThosePastTheEightDrawnOnAPartAreNamed) {
    // `count` spot lights, each on a node of its own.
    auto lights = [](int count) {
        // Three JSON lists grow side by side: light definitions, nodes that refer to them and the
        // scene's root indices. The separator is empty for the first entry, so no list starts with
        // a comma.
        std::string defs, nodes, roots;
        for (int i = 0; i < count; ++i) {
            const std::string n = std::to_string(i), sep = i ? "," : "";
            defs +=
                sep + R"({"type":"spot","intensity":2,"spot":{"innerConeAngle":0.1,"outerConeAngle":0.3}})";
            nodes += sep + R"({"extensions":{"KHR_lights_punctual":{"light":)" + n + "}}}";
            roots += sep + n;
        }
        return R"({"asset":{"version":"2.0"},"extensionsUsed":["KHR_lights_punctual"],
"extensions":{"KHR_lights_punctual":{"lights":[)" +
               defs + R"(]}},"scene":0,"scenes":[{"nodes":[)" + roots + R"(]}],"nodes":[)" + nodes + "]}";
    };
    CapturingLogSink log;
    // Eight is the largest number that goes without a remark; the ninth light below brings one.
    auto eight = LoadGltfText(lights(8), "", "eight.gltf");
    ASSERT_TRUE(eight);
    EXPECT_TRUE(eight->ignored.empty());
    // The last of the eight nodes, to show that lights are matched to their nodes up to the end.
    // value() throws if the node has no light.
    const ModelLight& spot = eight->nodes.at(7).light.value();
    EXPECT_EQ(spot.type, ModelLightType::Spot);
    EXPECT_FLOAT_EQ(spot.innerCone, 0.1f);
    EXPECT_FLOAT_EQ(spot.outerCone, 0.3f);

    auto nine = LoadGltfText(lights(9), "", "nine.gltf");
    ASSERT_TRUE(nine);
    EXPECT_EQ(nine->ignored,
              (std::vector<std::string>{"lights past the 8 strongest at each part (9 in the model)"}));
    // The log was not cleared in between, so a single line also proves that the model with eight
    // lights logged nothing.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].text,
              "Model nine.gltf ignores lights past the 8 strongest at each part (9 in the model)");
}

TEST(GltfFeatures, ExternalFilesAreReadOnlyFromTheModelsOwnFolder) {
    // The process id keeps test runs at the same time out of each other's folders.
    const auto dir = std::filesystem::temp_directory_path() / ("gltf-folder-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "model");
    const std::string bin = Floats({0, 0, 0, 1, 0, 0, 0, 1, 0});
    std::ofstream(dir / "model" / "tri.bin", std::ios::binary) << bin;
    // Holds the same valid bytes as tri.bin, so only its place outside the model's folder can be
    // the reason for a refusal.
    std::ofstream(dir / "secret.bin", std::ios::binary) << bin;
    auto text = [&](const std::string& uri) {
        return R"({"asset":{"version":"2.0"},"nodes":[{"mesh":0}],"meshes":[{"primitives":[{"attributes":{"POSITION":0}}]}],
"accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3"}],
"bufferViews":[{"buffer":0,"byteLength":36}],"buffers":[{"byteLength":36,"uri":")" +
               uri + R"("}]})";
    };
    // Both texts differ only in the address of their buffer. The streams are temporaries and are
    // closed before the files are loaded.
    std::ofstream(dir / "model" / "ok.gltf") << text("tri.bin");
    std::ofstream(dir / "model" / "escape.gltf") << text("../secret.bin");
    CapturingLogSink log;
    auto ok = LoadGltfFile((dir / "model" / "ok.gltf").string());
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->meshes[0].primitives[0].mesh.positions[1], (Vector3{1, 0, 0}));
    EXPECT_FALSE(LoadGltfFile((dir / "model" / "escape.gltf").string()));
    // Bytes from a bundle have no folder: nothing outside them is read.
    std::string bytes = text("tri.bin");
    // The same text loaded a few lines up from its folder; the empty folder argument is what makes
    // tri.bin unreachable.
    EXPECT_FALSE(
        LoadGltfBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), "", "bundle.gltf"));
    std::filesystem::remove_all(dir);
}

TEST(GltfFeatures, SamplersBecomeTheGlParametersTheyName) {
    // wrapS, wrapT, magFilter, minFilter in the file -> what the texture is made with.
    struct Case {
        const char* sampler;
        // Its fields are listed as wrapS, wrapT, minFilter, magFilter, mipmaps and internalFormat.
        // The minifying filter comes before the magnifying one, the reverse of the order used in
        // the comment above.
        GlSamplerState expected;
    };
    // The first row shows the defaults for an empty sampler. In the second, a minFilter without a
    // mipmap mode switches mipmaps off; the last two pick a mipmap mode and leave the rest at the
    // defaults.
    const Case cases[] = {
        {R"({})", {GL_REPEAT, GL_REPEAT, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, true, GL_SRGB8_ALPHA8}},
        {R"({"wrapS":33071,"wrapT":33648,"magFilter":9728,"minFilter":9728})",
         {GL_CLAMP_TO_EDGE, GL_MIRRORED_REPEAT, GL_NEAREST, GL_NEAREST, false, GL_SRGB8_ALPHA8}},
        {R"({"minFilter":9985})",
         {GL_REPEAT, GL_REPEAT, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR, true, GL_SRGB8_ALPHA8}},
        {R"({"minFilter":9986})",
         {GL_REPEAT, GL_REPEAT, GL_NEAREST_MIPMAP_LINEAR, GL_LINEAR, true, GL_SRGB8_ALPHA8}},
    };
    // A 1x1 PNG so that the texture has an image.
    const std::string png =
        "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==";
    for (const Case& c : cases) {
        // The sampler is reached from the primitive through its material, then the texture; the
        // primitive's "material":0 is passed as the second piece of JSON.
        auto model =
            LoadGltfText(Triangle(R"(,"materials":[{"pbrMetallicRoughness":{"baseColorTexture":{"index":0}}}],
            "textures":[{"source":0,"sampler":0}],"samplers":[)" +
                                      std::string(c.sampler) +
                                      R"(],"images":[{"uri":"data:image/png;base64,)" + png + R"("}])",
                                  R"(,"material":0)"),
                         "", "sampled.gltf");
        // Without the sampler in the message a failure would not tell which row it came from.
        ASSERT_TRUE(model) << c.sampler;
        const ModelTextureRef& base = model->materials.at(0).baseTexture;
        EXPECT_EQ(base.image, 0);
        // The second argument says that the image holds colours, which selects the sRGB format
        // expected in each row.
        GlSamplerState s = GlSamplerFor(base.sampler, true);
        EXPECT_EQ(s.wrapS, c.expected.wrapS) << c.sampler;
        EXPECT_EQ(s.wrapT, c.expected.wrapT) << c.sampler;
        EXPECT_EQ(s.minFilter, c.expected.minFilter) << c.sampler;
        EXPECT_EQ(s.magFilter, c.expected.magFilter) << c.sampler;
        EXPECT_EQ(s.mipmaps, c.expected.mipmaps) << c.sampler;
        EXPECT_EQ(s.internalFormat, c.expected.internalFormat);
    }
    // Data textures (normals, metal-rough, occlusion) stay linear.
    EXPECT_EQ(GlSamplerFor({}, false).internalFormat, GL_RGBA8);
}

TEST(GltfFeatures, ColourSpaceConversions) {
    EXPECT_FLOAT_EQ(SrgbToLinear(0.0f), 0);
    EXPECT_FLOAT_EQ(SrgbToLinear(1.0f), 1);
    // By the sRGB curve, ((0.5 + 0.055) / 1.055) to the power 2.4 is about 0.2140.
    EXPECT_NEAR(SrgbToLinear(0.5f), 0.2140f, 1e-4);         // mid grey is a fifth of the light
    EXPECT_NEAR(SrgbToLinear(0.02f), 0.02f / 12.92f, 1e-7); // the straight part near black
    // 0.001 and 0.01 lie on the straight part of the curve and the others on the power part, so
    // the way back is tried on both sides of the join.
    for (float c : {0.001f, 0.01f, 0.2f, 0.5f, 0.9f})
        EXPECT_NEAR(LinearToSrgb(SrgbToLinear(c)), c, 1e-5) << c;
    Color converted = LinearToSrgb(Color{0.2140f, 0, 1, 0.5f});
    EXPECT_NEAR(converted.r, 0.5f, 1e-3);
    // The same 0.5 run through the curve would have come out near 0.735.
    EXPECT_FLOAT_EQ(converted.a, 0.5f); // alpha is not a colour
}

TEST(GltfFeatures, MaterialFactorsTexturesAndTransformsReachTheEngineMaterial) {
    const std::string png =
        "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==";
    auto model = LoadGltfText(
        Triangle(R"(,"materials":[{"pbrMetallicRoughness":{"baseColorFactor":[0.2140,0.2140,0.2140,1],
        "metallicFactor":0.25,"roughnessFactor":0.75,
        "baseColorTexture":{"index":0,"texCoord":1,"extensions":{"KHR_texture_transform":{"offset":[0.5,0],"scale":[2,3],"rotation":0.5}}}},
        "emissiveFactor":[1,0,0],"emissiveTexture":{"index":0},
        "extensions":{"KHR_materials_emissive_strength":{"emissiveStrength":4},"KHR_materials_unlit":{}}}],
        "textures":[{"source":0}],"images":[{"uri":"data:image/png;base64,)" +
                     png + R"("}])",
                 R"(,"material":0)"),
        "", "mat.gltf");
    ASSERT_TRUE(model);
    Engine engine{std::make_unique<FixedStepClock>(0.02)};
    SceneObject* root = InstantiateModel(*model, engine.ActiveScene(), nullptr, "M");
    // The node has no name in the file, so it is found under node0, made from its index.
    auto material = root->Find("node0")->GetComponent<MeshRenderer>()->sharedMaterial();
    // The file's factor is linear: 0.2140 there becomes 0.5 in the engine's colour.
    EXPECT_NEAR(material->GetColor("_Color").r, 0.5f, 1e-3); // stored as sRGB
    EXPECT_FLOAT_EQ(material->GetFloat("_Metallic"), 0.25f);
    EXPECT_FLOAT_EQ(material->GetFloat("_Roughness"), 0.75f);
    // The strength is kept apart from the emission colour and not multiplied into it.
    EXPECT_FLOAT_EQ(material->GetFloat("_EmissionStrength"), 4);
    EXPECT_TRUE(material->IsKeywordEnabled("_EMISSION"));
    EXPECT_NE(material->GetTexture("_EmissionMap"), nullptr);
    EXPECT_EQ(material->GetFloat("_Unlit"), 1);
    EXPECT_EQ(material->GetInt("_Cull"), 2); // one-sided unless the file says doubleSided
    // The scale comes first and the offset second: (2, 3) from scale, then (0.5, 0) from offset.
    EXPECT_EQ(material->GetColor("_MainTex_ST"), (Color{2, 3, 0.5f, 0}));
    EXPECT_FLOAT_EQ(material->GetFloat("_MainTex_Rotation"), 0.5f);
    // Taken from texCoord, so this texture reads the second set of coordinates.
    EXPECT_EQ(material->GetInt("_MainTex_UV"), 1);
    engine.ActiveScene().DiscardAll();
}

TEST(GltfFeatures, SparseAccessorsReplaceTheirElementsAndNormalizedIntegersScale) {
    // Base positions from the view; element 1 replaced by the sparse values; texcoords as
    // normalised unsigned shorts and colours as normalised bytes.
    std::string bin = Floats({0, 0, 0, 1, 0, 0, 0, 1, 0}); // 0..36
    bin += Floats({5, 6, 7});                              // 36..48 sparse value
    // The sparse part replaces element 1. The texture coordinates are pairs, one for each vertex.
    const uint16_t index = 1, uvs[] = {0, 0, 65535, 32768, 0, 65535};
    bin.append(reinterpret_cast<const char*>(&index), 2); // 48..50
    // Two bytes of padding move the coordinates from offset 50 to 52, which is a multiple of 4 and
    // the byteOffset given in the JSON.
    bin.append(2, '\0');
    bin.append(reinterpret_cast<const char*>(uvs), sizeof uvs); // 52..64
    const std::string json = R"({"asset":{"version":"2.0"},"nodes":[{"mesh":0}],
"meshes":[{"primitives":[{"attributes":{"POSITION":0,"TEXCOORD_0":1}}]}],
"accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3",
  "sparse":{"count":1,"indices":{"bufferView":2,"componentType":5123},"values":{"bufferView":1}}},
 {"bufferView":3,"componentType":5123,"normalized":true,"count":3,"type":"VEC2"}],
"bufferViews":[{"buffer":0,"byteLength":36},{"buffer":0,"byteOffset":36,"byteLength":12},
 {"buffer":0,"byteOffset":48,"byteLength":2},{"buffer":0,"byteOffset":52,"byteLength":12}],)" +
                             Buffer(bin) + "}";
    auto model = LoadGltfText(json, "", "sparse.gltf");
    ASSERT_TRUE(model);
    const MeshArrays& mesh = model->meshes.at(0).primitives.at(0).mesh;
    // The sparse value (5, 6, 7) has taken the place of (1, 0, 0) and has been mirrored like any
    // other position.
    EXPECT_EQ(mesh.positions[1], (Vector3{5, 6, -7})); // z mirrored
    EXPECT_EQ(mesh.positions[2], (Vector3{0, 1, 0}));
    EXPECT_FLOAT_EQ(mesh.uvs[1].x, 1);
    // 32768 / 65535 is a hair above 0.5, hence a tolerance where the exact 1 above needs none.
    EXPECT_NEAR(mesh.uvs[1].y, 0.5f, 1e-4);
}

TEST(GltfFeatures, CubicSplinesFollowTheirTangents) {
    ModelChannel ch;
    ch.interpolation = ModelInterpolation::CubicSpline;
    ch.width = 1;
    ch.times = {0, 2};
    // in-tangent, value, out-tangent per key
    ch.values = {0, 0, 1, -1, 4, 0};
    float v = 0;
    SampleChannel(ch, 1, &v);
    // Hermite at the middle: (p0 + p1) / 2 + dt * (m0 - m1) / 8 with dt 2.
    EXPECT_NEAR(v, 2 + 2 * (1 - (-1)) / 8.0f, 1e-5);
    SampleChannel(ch, 5, &v);
    // Each key takes three numbers here, so the last key's value is the middle one of its group.
    EXPECT_FLOAT_EQ(v, 4); // past the last key: its value, not its tangent
    ch.interpolation = ModelInterpolation::Linear;
    // A linear channel has one number per key; the layout of values has to change together with
    // the interpolation.
    ch.values = {0, 4};
    SampleChannel(ch, 1, &v);
    EXPECT_FLOAT_EQ(v, 2);
}

TEST(GltfFeatures, MorphTargetsBlendByWeight) {
    Mesh mesh;
    mesh.positions = {{0, 0, 0}, {1, 0, 0}};
    mesh.normals = {{0, 1, 0}, {0, 1, 0}};
    // The shape "up" comes without normal offsets, so blending must accept an empty list and leave
    // the normals to "tilt".
    mesh.blendShapes = {{"up", {{0, 1, 0}, {0, 2, 0}}, {}},
                        {"tilt", {{1, 0, 0}, {0, 0, 0}}, {{1, 0, 0}, {1, 0, 0}}}};
    std::vector<Vector3> positions, normals;
    BlendShapes(mesh, {0.5f, 1}, positions, normals);
    // Half of (0, 1, 0) plus all of (1, 0, 0), added to a base at the origin.
    EXPECT_EQ(positions[0], (Vector3{1, 0.5f, 0}));
    // Base (1, 0, 0) plus half of (0, 2, 0); "tilt" does not move this vertex.
    EXPECT_EQ(positions[1], (Vector3{1, 1, 0}));
    EXPECT_NEAR(normals[0].x, std::sqrt(0.5f), 1e-5); // (1, 1, 0) renormalised
    // The vectors still hold the previous result, so this also shows that they are overwritten and
    // not added to.
    BlendShapes(mesh, {}, positions, normals);        // no weights: the base mesh
    EXPECT_EQ(positions, mesh.positions);
}

TEST(GltfFeatures, SkinnedVerticesFollowTheirJoints) {
    // Two joints along y; the vertex at y = 1 hangs half on each. Joint 1 sits at y = 1.
    std::string bin = Floats({0, 0, 0, 1, 0, 0, 0, 1, 0}); // positions 0..36
    // Four slots per vertex. They count within the skin's joint list, not the file's nodes: slot 0
    // is node 1 (Root) and slot 1 is node 2 (Tip).
    const uint8_t jointSlots[] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0};
    bin.append(reinterpret_cast<const char*>(jointSlots), sizeof jointSlots); // 36..48
    bin += Floats({1, 0, 0, 0, 1, 0, 0, 0, 0.5f, 0.5f, 0, 0});                // weights 48..96
    // Matrices are stored by columns, so the translation is in the last four numbers. The second
    // one carries -1 in y, taking a vertex from model space to Tip's own space, whose origin is at
    // y = 1.
    bin += Floats({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0,  0, 1,           // inverse binds 96..224
                   1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -1, 0, 1});
    const std::string json = R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0,1]}],
"nodes":[{"mesh":0,"skin":0},{"name":"Root","children":[2]},{"name":"Tip","translation":[0,1,0]}],
"skins":[{"joints":[1,2],"inverseBindMatrices":3}],
"meshes":[{"primitives":[{"attributes":{"POSITION":0,"JOINTS_0":1,"WEIGHTS_0":2}}]}],
"accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3"},
 {"bufferView":1,"componentType":5121,"count":3,"type":"VEC4"},
 {"bufferView":2,"componentType":5126,"count":3,"type":"VEC4"},
 {"bufferView":3,"componentType":5126,"count":2,"type":"MAT4"}],
"bufferViews":[{"buffer":0,"byteLength":36},{"buffer":0,"byteOffset":36,"byteLength":12},
 {"buffer":0,"byteOffset":48,"byteLength":48},{"buffer":0,"byteOffset":96,"byteLength":128}],)" +
                             Buffer(bin) + "}";
    auto model = LoadGltfText(json, "", "skin.gltf");
    ASSERT_TRUE(model);
    Engine engine{std::make_unique<FixedStepClock>(0.02)};
    SceneObject* root = InstantiateModel(*model, engine.ActiveScene(), nullptr, "S");
    auto* skinned = root->Find("node0")->GetComponent<SkinnedMeshRenderer>();
    ASSERT_NE(skinned, nullptr);
    ASSERT_EQ(skinned->bones.size(), 2u);
    // Move the tip joint one unit along x: the vertex bound only to it moves all the way,
    // the one shared half and half moves half way.
    root->Find("Root/Tip")->GetTransform().SetLocalPosition({1, 1, 0});
    // Built in the order of the bones, which bindposes and the joint slots share; SkinMatrices
    // pairs them by position.
    std::vector<Matrix4x4> world;
    for (const auto& bone : skinned->bones)
        world.push_back(bone->GetTransform().LocalToWorldMatrix());
    auto joints = SkinMatrices(world, skinned->bindposes);
    const Mesh& mesh = *skinned->sharedMesh;
    // Does the skinning on the CPU: each of the four joint matrices moves the vertex, and the
    // results are summed by weight. Indices are kept as floats in the mesh and are turned back
    // into whole numbers here.
    auto skin = [&](size_t v) {
        Vector3 sum{0, 0, 0};
        const float w[4] = {mesh.boneWeights[v].x, mesh.boneWeights[v].y, mesh.boneWeights[v].z,
                            mesh.boneWeights[v].w};
        const float j[4] = {mesh.boneIndices[v].x, mesh.boneIndices[v].y, mesh.boneIndices[v].z,
                            mesh.boneIndices[v].w};
        for (int k = 0; k < 4; ++k)
            sum += joints[static_cast<size_t>(j[k])].MultiplyPoint3x4(mesh.positions[v]) * w[k];
        return sum;
    };
    // This vertex has its full weight on Root, which has not moved.
    EXPECT_EQ(skin(0), (Vector3{0, 0, 0}));
    Vector3 shared = skin(2);
    // Root leaves the vertex at (0, 1, 0). Tip first takes it to its own origin and then to (1, 1,
    // 0), so half of each gives (0.5, 1, 0).
    EXPECT_NEAR(shared.x, 0.5f, 1e-5);
    EXPECT_NEAR(shared.y, 1, 1e-5);
    engine.ActiveScene().DiscardAll();
}

} // namespace

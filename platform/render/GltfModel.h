#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/math/Color.h"
#include "platform/engine/math/Matrix4x4.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Vector2.h"
#include "platform/engine/math/Vector3.h"
#include "platform/engine/math/Vector4.h"
#include "platform/engine/ui/Texture.h"
#include "platform/render/GlRenderer.h"

enum class ModelAlphaMode { Opaque, Mask, Blend };

// A material's use of an image: which one, how it is sampled, which texture
// coordinate set it reads and the transform applied to those coordinates.
struct ModelTextureRef {
    int image = -1; // index into ModelData::images; -1: none
    TextureSampler sampler;
    int texCoord = 0;
    Vector2 offset{0, 0};
    float rotation = 0; // radians
    Vector2 scale{1, 1};
};

// Factors are linear, as the file has them.
struct ModelMaterial {
    std::string name;
    Color baseColor = Color::White();
    ModelTextureRef baseTexture;
    float metallic = 1;
    float roughness = 1;
    ModelTextureRef metallicRoughnessTexture; // roughness in green, metal in blue
    ModelTextureRef normalTexture;
    float normalScale = 1;
    ModelTextureRef occlusionTexture;
    float occlusionStrength = 1;
    Color emission = Color::Black();
    ModelTextureRef emissiveTexture;
    float emissiveStrength = 1;
    ModelAlphaMode alphaMode = ModelAlphaMode::Opaque;
    float alphaCutoff = 0.5f;
    bool doubleSided = false;
    bool unlit = false;
};

struct ModelMorphTarget {
    std::vector<Vector3> positions; // offsets, one per vertex
    std::vector<Vector3> normals;   // empty or one per vertex
};

struct ModelPrimitive {
    MeshArrays mesh;
    int material = -1;
    std::vector<ModelMorphTarget> targets;
};

struct ModelMesh {
    std::string name;
    std::vector<ModelPrimitive> primitives;
    std::vector<float> weights; // default morph weights
};

struct ModelSkin {
    std::vector<int> joints;                    // node indices
    std::vector<Matrix4x4> inverseBindMatrices; // in the engine's axes, one per joint
};

enum class ModelLightType { Directional, Point, Spot };

struct ModelLight {
    ModelLightType type = ModelLightType::Point;
    Color color = Color::White();
    float intensity = 1;
    float range = 0; // 0: unlimited
    // Spot lights: the half-angles (radians) of the full-strength cone and where the light ends.
    float innerCone = 0;
    float outerCone = 0.7853982f;
};

// A node's local placement, already in the engine's left-handed world.
struct ModelNode {
    std::string name;
    int parent = -1;
    std::vector<int> children;
    Vector3 position{0, 0, 0};
    Quaternion rotation = Quaternion::Identity();
    Vector3 scale{1, 1, 1};
    int mesh = -1;
    int skin = -1;
    std::optional<ModelLight> light;
};

struct ModelImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

enum class ModelChannelPath { Translation, Rotation, Scale, Weights };
enum class ModelInterpolation { Linear, Step, CubicSpline };

// Key frames of one node property. Each key holds `width` floats (3 for a
// position or scale, 4 for a rotation, one per morph target for weights); a
// cubic spline key holds its in-tangent, value and out-tangent in that order.
struct ModelChannel {
    int node = -1;
    ModelChannelPath path = ModelChannelPath::Translation;
    ModelInterpolation interpolation = ModelInterpolation::Linear;
    int width = 3;
    std::vector<float> times;
    std::vector<float> values;
};

struct ModelAnimation {
    std::string name; // may be empty: such clips are played by their index
    float duration = 0;
    std::vector<ModelChannel> channels;
};

// A glTF 2.0 model converted to the engine's conventions: the file's
// right-handed axes become left-handed by mirroring z.
struct ModelData {
    std::vector<ModelNode> nodes;
    std::vector<int> roots; // of the scene the file chooses
    std::vector<ModelMesh> meshes;
    std::vector<ModelMaterial> materials;
    std::vector<ModelImage> images;
    std::vector<ModelSkin> skins;
    std::vector<ModelAnimation> animations;
    // What the file uses that is not drawn or played, one line each (each also logged once).
    std::vector<std::string> ignored;
};

// Nothing (with one log line naming the model) when the data is not a usable
// model or needs an extension that is not supported. `folder` is where a
// .gltf file's external buffers and images are; empty: none may be external.
std::optional<ModelData> LoadGltfBinary(const uint8_t* data, size_t size, const std::string& name);
std::optional<ModelData> LoadGltfText(const std::string& json, const std::string& folder,
                                      const std::string& name);
// A .glb or .gltf file, by its contents.
std::optional<ModelData> LoadGltfFile(const std::string& path);
// Either form from bytes: glTF binaries start with "glTF".
std::optional<ModelData> LoadGltfBytes(const uint8_t* data, size_t size, const std::string& folder,
                                       const std::string& name);

// The value of a channel at `time` seconds (clamped to its keys), `width` floats into `out`.
void SampleChannel(const ModelChannel& channel, float time, float* out);
// The first four floats of the value, for translation, rotation and scale channels.
Vector4 SampleChannel(const ModelChannel& channel, float time);

// Per-vertex tangents from positions, normals and texture coordinates (w: the bitangent's sign).
std::vector<Vector4> GenerateTangents(const MeshArrays& mesh);

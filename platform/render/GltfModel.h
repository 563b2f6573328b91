#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/math/Color.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Vector3.h"
#include "platform/engine/math/Vector4.h"
#include "platform/render/GlRenderer.h"

enum class ModelAlphaMode { Opaque, Mask, Blend };

struct ModelMaterial {
    std::string name;
    Color baseColor = Color::White();
    int baseTexture = -1; // index into ModelData::textures
    Color emission = Color::Black();
    ModelAlphaMode alphaMode = ModelAlphaMode::Opaque;
    float alphaCutoff = 0.5f;
};

struct ModelPrimitive {
    MeshArrays mesh;
    int material = -1;
};

struct ModelMesh {
    std::string name;
    std::vector<ModelPrimitive> primitives;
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
};

struct ModelImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

enum class ModelChannelPath { Translation, Rotation, Scale };

// Key frames of one node property; values are xyz (w unused) or a rotation.
struct ModelChannel {
    int node = -1;
    ModelChannelPath path = ModelChannelPath::Translation;
    bool step = false;
    std::vector<float> times;
    std::vector<Vector4> values;
};

struct ModelAnimation {
    std::string name;
    float duration = 0;
    std::vector<ModelChannel> channels;
};

// A glTF 2.0 binary model converted to the engine's conventions: the file's
// right-handed axes become left-handed by mirroring z.
struct ModelData {
    std::vector<ModelNode> nodes;
    std::vector<int> roots;
    std::vector<ModelMesh> meshes;
    std::vector<ModelMaterial> materials;
    std::vector<ModelImage> images;
    std::vector<ModelAnimation> animations;
};

// Nothing (with one log line naming the model) when the data is not a usable model.
std::optional<ModelData> LoadGltfBinary(const uint8_t* data, size_t size, const std::string& name);
std::optional<ModelData> LoadGltfFile(const std::string& path);

// The value of a channel at `time` seconds (clamped to its keys).
Vector4 SampleChannel(const ModelChannel& channel, float time);

#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math/Bounds.h"
#include "platform/engine/math/Color.h"
#include "platform/engine/math/Vector2.h"
#include "platform/engine/math/Vector3.h"
#include "platform/engine/math/Vector4.h"

// Geometry that a renderer draws and a mesh collider measures. The model loader
// fills it; the engine only reads the bounds. Triangles index into positions.
struct Mesh {
    std::string name;
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<Vector2> uvs;
    std::vector<std::uint32_t> indices;
    // Optional per-vertex arrays: empty, or one entry per position.
    std::vector<Vector2> uvs2;
    std::vector<Color> colors;        // linear, multiplied with the base colour
    std::vector<Vector4> tangents;    // xyz and the bitangent's sign in w
    std::vector<Vector4> boneIndices; // four bone slots of a skinned renderer
    std::vector<Vector4> boneWeights;
    // Morph targets: offsets added in proportion to the renderer's weights.
    struct BlendShape {
        std::string name;
        std::vector<Vector3> deltaPositions;
        std::vector<Vector3> deltaNormals; // empty or one per position
    };
    std::vector<BlendShape> blendShapes;
    // In the mesh's own space.
    Bounds bounds;

    // Bounds from the positions; zero-size at the origin when there are none.
    void RecalculateBounds();

    // Meshes by the names scene files use, registered by the model loader; an
    // unknown name gets an empty mesh of that name, registered, so that the
    // name survives until a loader fills it.
    static void Register(std::shared_ptr<Mesh> mesh);
    static std::shared_ptr<Mesh> Named(std::string_view name);
    static void ClearRegistered();
};

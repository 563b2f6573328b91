#pragma once

#include "content/ProceduralMesh.h"

#include <array>
#include <string>
#include <vector>

// Assembles a glTF 2.0 binary model (.glb): named nodes in a hierarchy, meshes with
// positions, normals and indices, metal-rough materials, and keyframe animations.
// Everything lives in the one binary chunk; no external files.
class ModelBuilder {
  public:
    // Colours as sRGB, the way they are picked; the file gets them linear.
    struct Material {
        std::string name;
        std::array<float, 4> baseColor = {1, 1, 1, 1};
        float metallic = 0.0f;
        float roughness = 0.6f;
        std::array<float, 3> emissive = {0, 0, 0};
    };
    struct Node {
        std::string name;
        int parent = -1; // index of an earlier node, or -1 for a root of the scene
        int mesh = -1;
        std::array<float, 3> translation = {0, 0, 0};
        std::array<float, 4> rotation = {0, 0, 0, 1}; // quaternion x, y, z, w
        std::array<float, 3> scale = {1, 1, 1};
    };
    // Linear keyframes of one node property: "translation" and "scale" take 3 values
    // per key, "rotation" takes a quaternion (4 values).
    struct Channel {
        int node = 0;
        std::string path;
        std::vector<float> times; // seconds, increasing
        std::vector<float> values;
    };

    int AddMaterial(Material material);
    int AddMesh(std::string name, const ProceduralMesh& mesh, int material);
    int AddNode(Node node);
    void AddAnimation(std::string name, std::vector<Channel> channels);

    // The .glb file's bytes.
    std::string ToGlb() const;

  private:
    struct Mesh {
        std::string name;
        int material;
        int positions;
        int normals;
        int indices;
    };
    struct Animation {
        std::string name;
        std::vector<Channel> channels;
        std::vector<std::pair<int, int>> accessors; // input, output per channel
    };
    struct Accessor {
        int bufferView;
        int componentType;
        std::size_t count;
        std::string type;
        std::vector<float> min;
        std::vector<float> max;
    };
    struct BufferView {
        std::size_t offset;
        std::size_t length;
        int target; // 0: none (animation data)
    };

    int AddFloats(const std::vector<float>& values, int width, const std::string& type, int target,
                  bool bounds);
    int AddIndices(const std::vector<std::uint16_t>& indices);
    int AddView(const void* data, std::size_t length, int target);

    std::string binary_;
    std::vector<BufferView> views_;
    std::vector<Accessor> accessors_;
    std::vector<Material> materials_;
    std::vector<Mesh> meshes_;
    std::vector<Node> nodes_;
    std::vector<Animation> animations_;
};

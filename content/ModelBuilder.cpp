/*
 * Collects geometry, materials, nodes and animations into one growing byte buffer plus tables that
 * refer to each other by index, then writes them out as a binary glTF file. The Add methods return
 * the index of what they added, and later calls take it: a material index goes into a mesh, a mesh
 * or parent index into a node, a node index into an animation channel. Vertex and keyframe data is
 * copied into the buffer as it arrives, each array getting a view and an accessor. ToGlb turns the
 * tables into JSON and puts it in front of the buffer without changing the builder.
 */
#include "content/ModelBuilder.h"

#include "platform/json/JsonWriter.h"

#include <cassert>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// glTF writes component types and buffer targets as the OpenGL enum values, so these numbers go
// into the JSON as they are.
constexpr int kFloat = 5126;
constexpr int kUnsignedShort = 5123;
constexpr int kArrayBuffer = 34962;
constexpr int kElementArrayBuffer = 34963;

JsonWriter Numbers(const float* values, std::size_t count) {
    JsonWriter array = JsonWriter::Array();
    for (std::size_t i = 0; i < count; ++i)
        array.Push(static_cast<double>(values[i]));
    return array;
}

template <std::size_t N> JsonWriter Numbers(const std::array<float, N>& values) {
    return Numbers(values.data(), N);
}

// glTF factors are linear; the modules pick their colours as sRGB. Alpha stays.
template <std::size_t N> JsonWriter LinearColor(std::array<float, N> c) {
    // Index 3, when there is one, is alpha and is skipped. An sRGB 0.5 becomes ((0.5 + 0.055) /
    // 1.055)^2.4, about 0.214.
    for (std::size_t i = 0; i < 3; ++i)
        c[i] = c[i] <= 0.04045f ? c[i] / 12.92f : std::pow((c[i] + 0.055f) / 1.055f, 2.4f);
    return Numbers(c);
}

// Low byte first whatever the machine's own order, as the .glb format demands: 2 becomes 02 00 00
// 00.
void AppendU32(std::string& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

} // namespace

// Copies the data, so the caller's array may go away afterwards. After a view of three 16-bit
// indices the buffer holds 6 bytes, so two zero bytes follow and the next view starts at 8.
int ModelBuilder::AddView(const void* data, std::size_t length, int target) {
    // Every view starts on a 4-byte boundary, as float data must.
    while (binary_.size() % 4 != 0)
        binary_.push_back('\0');
    // The offset has to be taken after the padding and before the append; the padding belongs to
    // no view.
    views_.push_back({binary_.size(), length, target});
    binary_.append(static_cast<const char*>(data), length);
    return static_cast<int>(views_.size() - 1);
}

int ModelBuilder::AddFloats(const std::vector<float>& values, int width, const std::string& type, int target,
                            bool bounds) {
    // width is the number of floats per element: 12 floats with width 3 make an accessor of 4
    // elements.
    assert(values.size() % static_cast<std::size_t>(width) == 0);
    Accessor accessor{AddView(values.data(), values.size() * sizeof(float), target),
                      kFloat,
                      values.size() / static_cast<std::size_t>(width),
                      type,
                      {},
                      {}};
    if (bounds) {
        // The limits start inverted so that the first value of each component replaces both.
        // lowest() is needed because min() of a float is the smallest positive number, which would
        // hide negative maxima.
        accessor.min.assign(static_cast<std::size_t>(width), std::numeric_limits<float>::max());
        accessor.max.assign(static_cast<std::size_t>(width), std::numeric_limits<float>::lowest());
        for (std::size_t i = 0; i < values.size(); ++i) {
            // Values are interleaved, so the remainder picks the component: value 7 with width 3
            // is component 1, the y of the third vertex.
            std::size_t c = i % static_cast<std::size_t>(width);
            accessor.min[c] = std::min(accessor.min[c], values[i]);
            accessor.max[c] = std::max(accessor.max[c], values[i]);
        }
    }
    accessors_.push_back(std::move(accessor));
    return static_cast<int>(accessors_.size() - 1);
}

// Leaves min and max empty, which makes ToGlb omit them.
int ModelBuilder::AddIndices(const std::vector<std::uint16_t>& indices) {
    accessors_.push_back(
        {AddView(indices.data(), indices.size() * sizeof(std::uint16_t), kElementArrayBuffer),
         kUnsignedShort,
         indices.size(),
         "SCALAR",
         {},
         {}});
    return static_cast<int>(accessors_.size() - 1);
}

int ModelBuilder::AddMaterial(Material material) {
    materials_.push_back(std::move(material));
    return static_cast<int>(materials_.size() - 1);
}

int ModelBuilder::AddMesh(std::string name, const ProceduralMesh& mesh, int material) {
    // With 65536 vertices the highest index is 65535, the last that fits in 16 bits.
    assert(mesh.VertexCount() <= 65536 && "indices are 16-bit");
    // Only positions ask for bounds, because glTF requires min and max on the POSITION accessor
    // but not on normals.
    int positions = AddFloats(mesh.positions, 3, "VEC3", kArrayBuffer, true);
    int normals = AddFloats(mesh.normals, 3, "VEC3", kArrayBuffer, false);
    int indices = AddIndices(mesh.indices);
    meshes_.push_back({std::move(name), material, positions, normals, indices});
    return static_cast<int>(meshes_.size() - 1);
}

int ModelBuilder::AddNode(Node node) {
    // A parent must be added before its children, which also rules out cycles. The size is cast to
    // int so that -1 compares as a negative number and passes.
    assert(node.parent < static_cast<int>(nodes_.size()));
    nodes_.push_back(std::move(node));
    return static_cast<int>(nodes_.size() - 1);
}

void ModelBuilder::AddAnimation(std::string name, std::vector<Channel> channels) {
    // The channels are moved in first, so the loop must read animation.channels; the parameter no
    // longer holds them.
    Animation animation{std::move(name), std::move(channels), {}};
    for (const Channel& channel : animation.channels) {
        // Every path other than "rotation" is taken to have three values per key.
        int width = channel.path == "rotation" ? 4 : 3;
        assert(channel.values.size() == channel.times.size() * static_cast<std::size_t>(width));
        // Key times need bounds, as glTF requires min and max on an animation's input. Target 0
        // marks the view as not being vertex or index data.
        int input = AddFloats(channel.times, 1, "SCALAR", 0, true);
        int output = AddFloats(channel.values, width, width == 4 ? "VEC4" : "VEC3", 0, false);
        // Pushed in channel order, so accessors[i] belongs to channels[i]; ToGlb relies on this.
        animation.accessors.emplace_back(input, output);
    }
    animations_.push_back(std::move(animation));
}

std::string ModelBuilder::ToGlb() const {
    JsonWriter root = JsonWriter::Object();
    root.Set("asset", JsonWriter::Object().Set("version", "2.0").Set("generator", "arclass-content"));

    JsonWriter sceneNodes = JsonWriter::Array();
    JsonWriter nodes = JsonWriter::Array();
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
        const Node& node = nodes_[i];
        JsonWriter json = JsonWriter::Object().Set("name", node.name);
        JsonWriter children = JsonWriter::Array();
        bool hasChildren = false;
        // Nodes know only their parent while glTF lists children, so each node searches the whole
        // table. If nodes 1 and 2 have parent 0, node 0 gets the children 1 and 2.
        for (std::size_t c = 0; c < nodes_.size(); ++c) {
            if (nodes_[c].parent == static_cast<int>(i)) {
                children.Push(static_cast<int>(c));
                hasChildren = true;
            }
        }
        // glTF does not allow an empty children array, so a leaf leaves the key out.
        if (hasChildren)
            json.Set("children", children);
        if (node.mesh >= 0)
            json.Set("mesh", node.mesh);
        json.Set("translation", Numbers(node.translation));
        json.Set("rotation", Numbers(node.rotation));
        json.Set("scale", Numbers(node.scale));
        nodes.Push(json);
        if (node.parent < 0)
            sceneNodes.Push(static_cast<int>(i));
    }
    root.Set("scene", 0);
    root.Set("scenes", JsonWriter::Array().Push(JsonWriter::Object().Set("nodes", sceneNodes)));
    root.Set("nodes", nodes);

    JsonWriter meshes = JsonWriter::Array();
    for (const Mesh& mesh : meshes_) {
        // The attribute and index values are accessor indices from AddMesh, valid because
        // accessors are written below in the order they were added.
        JsonWriter primitive =
            JsonWriter::Object()
                .Set("attributes",
                     JsonWriter::Object().Set("POSITION", mesh.positions).Set("NORMAL", mesh.normals))
                .Set("indices", mesh.indices)
                .Set("material", mesh.material);
        meshes.Push(JsonWriter::Object()
                        .Set("name", mesh.name)
                        .Set("primitives", JsonWriter::Array().Push(primitive)));
    }
    root.Set("meshes", meshes);

    JsonWriter materials = JsonWriter::Array();
    for (const Material& material : materials_) {
        JsonWriter entry = JsonWriter::Object();
        entry.Set("name", material.name)
            .Set("pbrMetallicRoughness", JsonWriter::Object()
                                             .Set("baseColorFactor", LinearColor(material.baseColor))
                                             .Set("metallicFactor", static_cast<double>(material.metallic))
                                             .Set("roughnessFactor", static_cast<double>(material.roughness)))
            .Set("emissiveFactor", LinearColor(material.emissive));
        // A see-through colour only shows through when the material says it blends.
        if (material.baseColor[3] < 1.0f)
            entry.Set("alphaMode", "BLEND");
        materials.Push(entry);
    }
    root.Set("materials", materials);

    // An empty animations array is not valid glTF either, so a still model has no such key.
    if (!animations_.empty()) {
        JsonWriter animations = JsonWriter::Array();
        for (const Animation& animation : animations_) {
            JsonWriter samplers = JsonWriter::Array();
            JsonWriter channels = JsonWriter::Array();
            // Each channel gets its own sampler at the same position, so i serves as the sampler
            // index, which counts within this animation only.
            for (std::size_t i = 0; i < animation.channels.size(); ++i) {
                samplers.Push(JsonWriter::Object()
                                  .Set("input", animation.accessors[i].first)
                                  .Set("output", animation.accessors[i].second)
                                  .Set("interpolation", "LINEAR"));
                channels.Push(JsonWriter::Object()
                                  .Set("sampler", static_cast<int>(i))
                                  .Set("target", JsonWriter::Object()
                                                     .Set("node", animation.channels[i].node)
                                                     .Set("path", animation.channels[i].path)));
            }
            animations.Push(JsonWriter::Object()
                                .Set("name", animation.name)
                                .Set("samplers", samplers)
                                .Set("channels", channels));
        }
        root.Set("animations", animations);
    }

    JsonWriter accessors = JsonWriter::Array();
    for (const Accessor& accessor : accessors_) {
        JsonWriter json = JsonWriter::Object()
                              .Set("bufferView", accessor.bufferView)
                              .Set("componentType", accessor.componentType)
                              .Set("count", static_cast<int>(accessor.count))
                              .Set("type", accessor.type);
        // Empty limits mean that no bounds were asked for.
        if (!accessor.min.empty()) {
            json.Set("min", Numbers(accessor.min.data(), accessor.min.size()));
            json.Set("max", Numbers(accessor.max.data(), accessor.max.size()));
        }
        accessors.Push(json);
    }
    root.Set("accessors", accessors);

    JsonWriter views = JsonWriter::Array();
    for (const BufferView& view : views_) {
        JsonWriter json = JsonWriter::Object()
                              .Set("buffer", 0)
                              .Set("byteOffset", static_cast<int>(view.offset))
                              .Set("byteLength", static_cast<int>(view.length));
        if (view.target != 0)
            json.Set("target", view.target);
        views.Push(json);
    }
    root.Set("bufferViews", views);

    // The padding goes on a copy because this method is const. It must come before the JSON is
    // dumped, since the buffer's byteLength includes it.
    std::string bin = binary_;
    while (bin.size() % 4 != 0)
        bin.push_back('\0');
    root.Set("buffers",
             JsonWriter::Array().Push(JsonWriter::Object().Set("byteLength", static_cast<int>(bin.size()))));

    // Chunks must be multiples of 4 bytes long. Spaces pad this one because they are legal after
    // JSON text, where zero bytes are not.
    std::string json = root.Dump();
    while (json.size() % 4 != 0)
        json.push_back(' ');

    std::string glb;
    AppendU32(glb, 0x46546C67); // "glTF"
    AppendU32(glb, 2);
    // The total counts the 12-byte file header and an 8-byte header for each chunk: 400 bytes of
    // JSON and 1000 of binary give 12 + 8 + 400 + 8 + 1000 = 1428.
    AppendU32(glb, static_cast<std::uint32_t>(12 + 8 + json.size() + 8 + bin.size()));
    AppendU32(glb, static_cast<std::uint32_t>(json.size()));
    AppendU32(glb, 0x4E4F534A); // "JSON"
    glb += json;
    AppendU32(glb, static_cast<std::uint32_t>(bin.size()));
    AppendU32(glb, 0x004E4942); // "BIN\0"
    glb += bin;
    return glb;
}

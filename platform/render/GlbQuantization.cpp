/*
 * Replaces a GLB's float vertex attributes with normalized integers and records in nodes and
 * materials how to map them back. Rewrite first collects what limits it: meshes drawn with a skin
 * and how many primitives use each material. For each mesh it then reads all positions to find
 * common bounds before it converts any attribute, because one offset and scale must serve the
 * whole mesh. New data is appended and the primitives are pointed at it; nodes are changed after
 * all meshes are done, and unused data is dropped last. Maps from old to new accessors keep shared
 * attributes shared.
 */
#include "platform/render/GlbQuantization.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <set>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/render/GlbBinary.h"

namespace {

constexpr int kByte = 5120, kShort = 5122, kUnsignedShort = 5123, kFloat = 5126;
constexpr int kArrayBuffer = 34962;

// Symmetric around zero: with range 127, -1 gives -127 and 0.5 gives 64 (63.5 rounds away from
// zero). The clamp keeps rounding errors and overlong vectors from wrapping around in T.
template <typename T> T Quantize(float v, float range) {
    return static_cast<T>(std::lround(std::clamp(v, -1.0f, 1.0f) * range));
}

// False for an index out of range and for sparse accessors, so callers leave such attributes as
// they are.
bool IsFloat(const nlohmann::json& gltf, int accessor) {
    if (accessor < 0 || static_cast<size_t>(accessor) >= gltf["accessors"].size())
        return false;
    const auto& a = gltf["accessors"][static_cast<size_t>(accessor)];
    return a.value("componentType", 0) == kFloat && !a.contains("sparse");
}

// A new accessor of `values` (integers, `components` used of `stored` per element).
template <typename T>
int AddIntegers(nlohmann::json& gltf, std::string& bin, const std::vector<T>& values, int components,
                int stored, int componentType, const std::string& type, bool bounds) {
    // `stored` may exceed `components` for padding: a position has 3 components but 4 stored
    // shorts, so 12 values make 3 elements of 8 bytes, and the view's stride skips the fourth.
    const size_t count = values.size() / static_cast<size_t>(stored);
    const int view = AppendView(gltf, bin, values.data(), values.size() * sizeof(T), kArrayBuffer,
                                sizeof(T) * static_cast<size_t>(stored));
    nlohmann::json accessor = {{"bufferView", view},
                               {"componentType", componentType},
                               {"normalized", true},
                               {"count", count},
                               {"type", type}};
    // Bounds are asked for on positions, where glTF requires them. They are the stored integers,
    // not the normalized values.
    if (bounds) {
        std::vector<int> lo(static_cast<size_t>(components), std::numeric_limits<int>::max()),
            hi(static_cast<size_t>(components), std::numeric_limits<int>::min());
        for (size_t i = 0; i < count; ++i) {
            for (size_t c = 0; c < static_cast<size_t>(components); ++c) {
                lo[c] = std::min<int>(lo[c], values[i * static_cast<size_t>(stored) + c]);
                hi[c] = std::max<int>(hi[c], values[i * static_cast<size_t>(stored) + c]);
            }
        }
        accessor["min"] = lo;
        accessor["max"] = hi;
    }
    gltf["accessors"].push_back(std::move(accessor));
    return static_cast<int>(gltf["accessors"].size() - 1);
}

// Unit vectors (3 or 4 components) as signed bytes, four to an element as vertex data must be aligned.
int AddDirections(nlohmann::json& gltf, std::string& bin, const std::vector<float>& v, int components) {
    const size_t count = v.size() / static_cast<size_t>(components);
    // Zero-filled so that the fourth byte of a normal is defined padding; a tangent uses it for
    // its handedness.
    std::vector<int8_t> q(count * 4, 0);
    for (size_t i = 0; i < count; ++i) {
        for (size_t c = 0; c < static_cast<size_t>(components); ++c)
            q[i * 4 + c] = Quantize<int8_t>(v[i * static_cast<size_t>(components) + c], 127);
    }
    return AddIntegers(gltf, bin, q, components, 4, kByte, components == 4 ? "VEC4" : "VEC3", false);
}

// The texture references of a material (its own and its extensions') that read the
// texture coordinate set `set`.
void TexturesReading(nlohmann::json& object, int set, std::vector<nlohmann::json*>& found) {
    for (auto& [key, value] : object.items()) {
        if (!value.is_object())
            continue;
        // Matches keys such as baseColorTexture by their ending. Other objects are searched in
        // depth, which reaches the textures inside a material's extensions. A reference without
        // texCoord reads set 0.
        if (key.size() > 7 && key.compare(key.size() - 7, 7, "Texture") == 0 && value.contains("index")) {
            if (value.value("texCoord", 0) == set)
                found.push_back(&value);
        } else {
            TexturesReading(value, set, found);
        }
    }
}

// The rewrite itself; nlohmann throws on members of the wrong type.
bool Rewrite(const std::string& glb, std::string& out, std::string& error, std::vector<std::string>* kept) {
    nlohmann::json gltf;
    std::string bin;
    if (!OpenForRewrite(glb, gltf, bin, error))
        return false;
    if (!gltf.contains("meshes") || !gltf.contains("accessors") || !gltf.contains("nodes")) {
        out = glb;
        return true;
    }
    // A skin places its mesh by its joints, not by the node, and morph targets add
    // offsets in the file's units: neither can take the node's scale back.
    std::set<size_t> keep;
    auto& nodes = gltf["nodes"];
    // One skinned use is enough: a mesh that a plain node draws as well keeps its float positions
    // for both.
    for (const auto& node : nodes) {
        if (node.contains("skin") && node.contains("mesh"))
            keep.insert(node["mesh"].get<size_t>());
    }
    auto& meshes = gltf["meshes"];
    // A material of one primitive can take that primitive's texture coordinate range.
    std::map<int, int> materialUses;
    // Primitives without a material are counted under -1, which is never looked up.
    for (const auto& mesh : meshes) {
        for (const auto& prim : mesh["primitives"])
            ++materialUses[prim.value("material", -1)];
    }
    std::map<size_t, std::pair<std::array<float, 3>, float>> dequantize; // mesh -> offset, scale
    // The mesh is part of the key because the same accessor gets different integers under another
    // mesh's offset and scale.
    std::map<std::pair<int, size_t>, int> quantizedPositions;            // accessor, mesh -> new accessor
    // Holds directions and coordinates within 0..1, whose integers don't depend on the mesh or
    // material, so all primitives can share them.
    std::map<int, int> quantized;                                        // accessor -> new accessor
    bool changed = false, transformed = false;
    // Primitives of a mesh can raise the same line repeatedly; it is added once, also when `kept`
    // already held it on entry.
    auto note = [&](const std::string& what) {
        if (kept && std::find(kept->begin(), kept->end(), what) == kept->end())
            kept->push_back(what);
    };
    for (size_t m = 0; m < meshes.size(); ++m) {
        auto& prims = meshes[m]["primitives"];
        bool positionsToo = !keep.contains(m) && !prims.empty();
        std::array<float, 3> lo{}, hi{};
        lo.fill(std::numeric_limits<float>::max());
        hi.fill(std::numeric_limits<float>::lowest());
        // Filled by the bounds pass and used again for the conversion, so positions are read once
        // per primitive.
        std::vector<std::vector<float>> positions(prims.size());
        for (size_t p = 0; p < prims.size() && positionsToo; ++p) {
            const auto& prim = prims[p];
            int components = 0;
            // One unsuitable primitive keeps the positions of the whole mesh, since the node that
            // scales back draws all its primitives. The order matters: membership is tested before
            // the accessor is looked up, and the read comes last.
            positionsToo =
                !prim.contains("targets") && !prim.contains("extensions") &&
                prim["attributes"].contains("POSITION") && IsFloat(gltf, prim["attributes"]["POSITION"]) &&
                ReadAccessor(gltf, bin, prim["attributes"]["POSITION"], positions[p], components) &&
                components == 3;
            for (size_t i = 0; positionsToo && i < positions[p].size(); ++i) {
                lo[i % 3] = std::min(lo[i % 3], positions[p][i]);
                hi[i % 3] = std::max(hi[i % 3], positions[p][i]);
            }
        }
        // One scale for all axes keeps the normals' directions as they are.
        std::array<float, 3> center{};
        // Half of the longest side. Bounds of 0..4, 0..2 and 0..2 give center (2, 1, 1) and scale
        // 2; x = 3 becomes 0.5 and is stored as 16384.
        float scale = 0;
        for (size_t c = 0; c < 3; ++c) {
            center[c] = (lo[c] + hi[c]) / 2;
            scale = std::max(scale, (hi[c] - lo[c]) / 2);
        }
        // A mesh whose points all coincide has no extent; 1 avoids dividing by zero, and its
        // points are stored as 0 and restored by the offset.
        if (!(scale > 0))
            scale = 1;
        const std::string meshName = "mesh " + std::to_string(m) + " '" + meshes[m].value("name", "") + "'";
        if (positionsToo)
            dequantize[m] = {center, scale};
        else
            note("the positions of " + meshName + " (skinned, morphed or not floats)");
        for (size_t p = 0; p < prims.size(); ++p) {
            // A primitive with extensions is skipped entirely, its normals and texture coordinates
            // included, as its data may not be in the plain accessors.
            if (prims[p].contains("extensions"))
                continue;
            auto& attributes = prims[p]["attributes"];
            if (positionsToo) {
                const int old = attributes["POSITION"].get<int>();
                auto done = quantizedPositions.find({old, m});
                if (done == quantizedPositions.end()) {
                    const std::vector<float>& pos = positions[p];
                    // Three floats spread over four shorts: input 4 (y of the second vertex) lands
                    // at 1 * 4 + 1 = 5.
                    std::vector<int16_t> q(pos.size() / 3 * 4, 0);
                    for (size_t i = 0; i < pos.size(); ++i)
                        q[i / 3 * 4 + i % 3] = Quantize<int16_t>((pos[i] - center[i % 3]) / scale, 32767);
                    done =
                        quantizedPositions
                            .emplace(std::pair{old, m}, AddIntegers(gltf, bin, q, 3, 4, kShort, "VEC3", true))
                            .first;
                }
                attributes["POSITION"] = done->second;
            }
            // `index` refers to the JSON value inside the primitive, so assigning to it redirects
            // the attribute.
            for (auto& [name, index] : attributes.items()) {
                std::vector<float> values;
                int components = 0;
                if (name == "POSITION" || !IsFloat(gltf, index))
                    continue;
                const bool direction = name == "NORMAL" || name == "TANGENT";
                const bool uv = name.rfind("TEXCOORD_", 0) == 0;
                if (!(direction || uv) || !ReadAccessor(gltf, bin, index, values, components))
                    continue;
                // A normal must have 3 components and a tangent 4; another count falls through and
                // is left alone by the next test.
                if (direction && components == (name == "NORMAL" ? 3 : 4)) {
                    auto done = quantized.find(index.get<int>());
                    if (done == quantized.end())
                        done =
                            quantized.emplace(index.get<int>(), AddDirections(gltf, bin, values, components))
                                .first;
                    index = done->second;
                    changed = true;
                    continue;
                }
                if (!uv || components != 2)
                    continue;
                // Coordinates outside 0..1 (repeating textures) are stored within their range,
                // which a texture transform on the primitive's own material maps back.
                std::array<float, 2> from{0, 0}, size{1, 1};
                // One value outside is enough to need a transform for the whole accessor.
                const bool inside =
                    std::all_of(values.begin(), values.end(), [](float v) { return v >= 0 && v <= 1; });
                std::vector<nlohmann::json*> textures;
                if (!inside) {
                    const int material = prims[p].value("material", -1);
                    // The transform is written into the material, so a second primitive using it
                    // would have its textures shifted too.
                    if (material >= 0 && materialUses[material] == 1 && gltf.contains("materials") &&
                        material < static_cast<int>(gltf["materials"].size()))
                        TexturesReading(gltf["materials"][static_cast<size_t>(material)],
                                        std::stoi(name.substr(9)), textures);
                    // With no texture reading this set there is nowhere to put the inverse
                    // mapping, and an existing transform would have to be combined with it; both
                    // cases keep the floats.
                    const bool free =
                        !textures.empty() && std::none_of(textures.begin(), textures.end(), [](auto* t) {
                            return t->contains("extensions") &&
                                   (*t)["extensions"].contains("KHR_texture_transform");
                        });
                    if (!free) {
                        note(name + " of " + meshName +
                             " (outside 0..1 on a shared or transformed material)");
                        continue;
                    }
                    for (size_t c = 0; c < 2; ++c) {
                        float lo = std::numeric_limits<float>::max(),
                              hi = std::numeric_limits<float>::lowest();
                        for (size_t i = c; i < values.size(); i += 2)
                            lo = std::min(lo, values[i]), hi = std::max(hi, values[i]);
                        from[c] = lo;
                        // A constant coordinate has no range; size 1 avoids dividing by zero, and
                        // `from` alone restores the value.
                        size[c] = hi > lo ? hi - lo : 1;
                    }
                    // The transform computes offset + scale * stored value. For a range of -1..3
                    // the offset is -1 and the scale 4; coordinate 1 is stored as 0.5 and comes
                    // back as -1 + 4 * 0.5.
                    for (nlohmann::json* t : textures)
                        (*t)["extensions"]["KHR_texture_transform"] = {{"offset", from}, {"scale", size}};
                    transformed = true;
                } else if (auto done = quantized.find(index.get<int>()); done != quantized.end()) {
                    index = done->second;
                    changed = true;
                    continue;
                }
                std::vector<uint16_t> q(values.size());
                for (size_t i = 0; i < values.size(); ++i)
                    q[i] = static_cast<uint16_t>(
                        std::lround(std::clamp((values[i] - from[i % 2]) / size[i % 2], 0.0f, 1.0f) * 65535));
                const int added = AddIntegers(gltf, bin, q, 2, 2, kUnsignedShort, "VEC2", false);
                // Ranged data isn't remembered: it is valid only with the transform just written
                // to this material, and another primitive reading the same accessor needs its own.
                if (inside)
                    quantized[index.get<int>()] = added;
                index = added;
                changed = true;
            }
        }
    }
    // A mesh in `dequantize` already has integer positions, so the nodes must be rewritten even
    // when `changed` is false.
    if (!changed && dequantize.empty()) {
        out = glb;
        return true;
    }
    // The node keeps its name, place and animation; a child of it draws the mesh and
    // scales the integers back to the mesh's size.
    const size_t nodeCount = nodes.size();
    // The count is taken before children are added, or the loop would reach the new nodes, which
    // have a mesh as well, and wrap them again without end.
    for (size_t n = 0; n < nodeCount; ++n) {
        if (!nodes[n].contains("mesh"))
            continue;
        auto found = dequantize.find(nodes[n]["mesh"].get<size_t>());
        if (found == dequantize.end())
            continue;
        const auto& [center, scale] = found->second;
        // glTF applies scale before translation, so a stored value s becomes s * scale + center,
        // the inverse of the conversion above.
        nlohmann::json child = {{"mesh", found->first},
                                {"translation", center},
                                {"scale", {scale, scale, scale}},
                                {"extras", {{"dequantize", true}}}};
        if (nodes[n].contains("name"))
            child["name"] = nodes[n]["name"];
        nodes[n].erase("mesh");
        // The child's index is the current size, so this must come before the push_back that adds
        // it.
        nodes[n]["children"].push_back(nodes.size());
        nodes.push_back(std::move(child));
    }
    AddExtension(gltf, "extensionsUsed", "KHR_mesh_quantization");
    AddExtension(gltf, "extensionsRequired", "KHR_mesh_quantization");
    if (transformed) {
        AddExtension(gltf, "extensionsUsed", "KHR_texture_transform");
        AddExtension(gltf, "extensionsRequired", "KHR_texture_transform");
    }
    // Runs after all references are redirected, when the replaced float data has lost its users.
    DropUnusedData(gltf, bin);
    out = JoinGlb(gltf.dump(), bin);
    return true;
}

} // namespace

// Lines already added to `kept` stay there even if the rewrite fails later.
bool QuantizeGlbGeometry(const std::string& glb, std::string& out, std::string& error,
                         std::vector<std::string>* kept) {
    return RewriteOrError([&] { return Rewrite(glb, out, error, kept); }, error);
}

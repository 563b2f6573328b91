/*
 * Turns a model's plain triangle primitives into Draco bitstreams. The exported function runs
 * Rewrite under RewriteOrError; Rewrite reads each primitive's attributes and indices as floats,
 * hands them to Encode, and points the primitive at new accessors without data plus a view holding
 * the encoded bytes. The shared JSON and binary chunk only grow while primitives are walked, so
 * indices and offsets stay valid until DropUnusedData renumbers them at the end. A primitive that
 * cannot be read or encoded keeps its original data.
 */
#include "platform/render/GlbDracoCompression.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>

#include <draco/compression/encode.h>
#include <draco/mesh/mesh.h>
#include <nlohmann/json.hpp>

#include "platform/render/GlbBinary.h"

namespace {

constexpr int kUnsignedShort = 5123, kUnsignedInt = 5125, kFloat = 5126;

// The type picks which quantization setting of Encode applies. Names matched by none of these,
// such as TANGENT or WEIGHTS_0, become GENERIC, for which no bit count is set, so their floats are
// stored unquantized.
draco::GeometryAttribute::Type DracoType(const std::string& name) {
    if (name == "POSITION")
        return draco::GeometryAttribute::POSITION;
    if (name == "NORMAL")
        return draco::GeometryAttribute::NORMAL;
    if (name.rfind("TEXCOORD_", 0) == 0)
        return draco::GeometryAttribute::TEX_COORD;
    if (name.rfind("COLOR_", 0) == 0)
        return draco::GeometryAttribute::COLOR;
    return draco::GeometryAttribute::GENERIC;
}

bool IsJoints(const std::string& name) {
    return name.rfind("JOINTS_", 0) == 0;
}

// One vertex attribute, flattened: vertex v starts at values[v * components], so the length is the
// vertex count times components.
struct Attribute {
    std::string name;
    std::vector<float> values;
    int components = 0;
};

// One primitive as a Draco mesh, encoded: false when the encoder refuses it.
bool Encode(const std::vector<Attribute>& attributes, const std::vector<uint32_t>& indices, size_t vertices,
            draco::EncoderBuffer& buffer, std::vector<std::pair<std::string, int>>& ids, size_t& points,
            size_t& faces) {
    draco::Mesh mesh;
    mesh.set_num_points(static_cast<uint32_t>(vertices));
    // Testing i + 2 avoids the wraparound that size() - 2 would have on a short list, and drops an
    // incomplete last triangle: 8 indices give two faces.
    for (size_t i = 0; i + 2 < indices.size(); i += 3)
        mesh.AddFace({draco::PointIndex(indices[i]), draco::PointIndex(indices[i + 1]),
                      draco::PointIndex(indices[i + 2])});
    for (const Attribute& a : attributes) {
        draco::GeometryAttribute type;
        const bool joints = IsJoints(a.name);
        const auto components = static_cast<uint8_t>(a.components);
        // The stride is tightly packed: four joints take 2 * 4 = 8 bytes, a three-float position 4
        // * 3 = 12.
        type.Init(DracoType(a.name), nullptr, components, joints ? draco::DT_UINT16 : draco::DT_FLOAT32,
                  false, (joints ? 2 : 4) * components, 0);
        // The identity mapping (true) makes point v use value v, so the loop below can fill the
        // values by vertex number.
        const int id = mesh.AddAttribute(type, true, static_cast<uint32_t>(vertices));
        draco::PointAttribute* attribute = mesh.attribute(id);
        std::vector<uint16_t> whole(components);
        for (size_t v = 0; v < vertices; ++v) {
            const float* value = &a.values[v * components];
            if (joints) {
                // Joint numbers arrive as floats, which hold every 16-bit integer exactly, so
                // converting them back loses nothing.
                for (size_t c = 0; c < components; ++c)
                    whole[c] = static_cast<uint16_t>(value[c]);
                attribute->SetAttributeValue(draco::AttributeValueIndex(static_cast<uint32_t>(v)),
                                             whole.data());
            } else {
                attribute->SetAttributeValue(draco::AttributeValueIndex(static_cast<uint32_t>(v)), value);
            }
        }
        // The extension refers to attributes by Draco's unique id, not by their position in the
        // mesh.
        ids.emplace_back(a.name, static_cast<int>(attribute->unique_id()));
    }
    draco::Encoder encoder;
    // 14 bits give 16383 steps across the largest extent: a model 2 units wide is stored to about
    // 0.00012 units.
    encoder.SetAttributeQuantization(draco::GeometryAttribute::POSITION, 14);
    encoder.SetAttributeQuantization(draco::GeometryAttribute::NORMAL, 10);
    encoder.SetAttributeQuantization(draco::GeometryAttribute::TEX_COORD, 12);
    encoder.SetAttributeQuantization(draco::GeometryAttribute::COLOR, 8);
    encoder.SetEncodingMethod(draco::MESH_EDGEBREAKER_ENCODING);
    // Without tracking, the encoder would not report the point and face counts read below.
    encoder.SetTrackEncodedProperties(true);
    if (!encoder.EncodeMeshToBuffer(mesh, &buffer).ok())
        return false;
    // Encoding can split or merge points and drop degenerate faces, so the accessors must declare
    // these counts and not those of the input.
    points = encoder.num_encoded_points();
    faces = encoder.num_encoded_faces();
    return points > 0 && faces > 0;
}

// The rewrite itself; nlohmann throws on members of the wrong type.
bool Rewrite(const std::string& glb, std::string& out, std::string& error, std::vector<std::string>* kept) {
    nlohmann::json gltf;
    std::string bin;
    if (!OpenForRewrite(glb, gltf, bin, error))
        return false;
    for (const auto& used : gltf.value("extensionsUsed", nlohmann::json::array())) {
        if (used == "KHR_draco_mesh_compression" || used == "EXT_meshopt_compression") {
            error = "the model is compressed already";
            return false;
        }
    }
    if (!gltf.contains("meshes") || !gltf.contains("accessors")) {
        out = glb;
        return true;
    }
    bool compressed = false;
    auto& meshes = gltf["meshes"];
    for (size_t m = 0; m < meshes.size(); ++m) {
        auto& mesh = meshes[m];
        auto& prims = mesh["primitives"];
        for (size_t p = 0; p < prims.size(); ++p) {
            auto& prim = prims[p];
            const std::string which = "mesh " + std::to_string(m) + " '" + mesh.value("name", "") +
                                      "' primitive " + std::to_string(p);
            // Mode 4 is triangles, also glTF's default when the member is absent.
            if (prim.value("mode", 4) != 4 || prim.contains("targets") || prim.contains("extensions")) {
                if (kept)
                    kept->push_back(which + " (points, lines, morph targets or an extension)");
                continue;
            }
            std::vector<Attribute> attributes;
            size_t vertices = 0;
            bool readable = true;
            for (const auto& [name, index] : prim["attributes"].items()) {
                Attribute a{name, {}, 0};
                readable =
                    readable && ReadAccessor(gltf, bin, index, a.values, a.components) && a.components <= 4;
                if (!readable)
                    break;
                const size_t count = a.values.size() / static_cast<size_t>(a.components);
                // The first attribute sets the vertex count and the others must match it, as
                // Encode reads all of them with the one count.
                readable = attributes.empty() || count == vertices;
                vertices = count;
                attributes.push_back(std::move(a));
            }
            std::vector<uint32_t> indices;
            if (readable && prim.contains("indices")) {
                std::vector<float> read;
                int one = 0;
                readable = ReadAccessor(gltf, bin, prim["indices"], read, one) && one == 1;
                for (float i : read) {
                    // Indices must stay below the vertex count: with 100 vertices 99 passes and
                    // 100 rejects the primitive.
                    readable = readable && i < static_cast<float>(vertices);
                    indices.push_back(static_cast<uint32_t>(i));
                }
            } else {
                // Without indices, consecutive vertices form the triangles, so the list is simply
                // 0, 1, 2 and so on.
                for (uint32_t i = 0; i < vertices; ++i)
                    indices.push_back(i);
            }
            if (!readable || attributes.empty() || indices.size() < 3 ||
                !prim["attributes"].contains("POSITION"))
                continue;
            draco::EncoderBuffer buffer;
            std::vector<std::pair<std::string, int>> ids;
            size_t points = 0, faces = 0;
            // Nothing in the JSON has changed for this primitive yet, so giving up here leaves it
            // whole.
            if (!Encode(attributes, indices, vertices, buffer, ids, points, faces))
                continue;
            nlohmann::json dracoAttributes = nlohmann::json::object();
            for (const auto& [name, id] : ids) {
                // This reference is valid only until the push_back below, which may move the
                // accessors; everything needed from it is copied first.
                auto& old = gltf["accessors"][prim["attributes"][name].get<size_t>()];
                // The decoder writes the accessor's component type: joints stay integers,
                // the rest is decoded as floats.
                nlohmann::json accessor = {
                    {"componentType", IsJoints(name) ? old.value("componentType", kUnsignedShort) : kFloat},
                    {"count", points},
                    {"type", old["type"]}};
                if (name == "POSITION") {
                    const Attribute& position =
                        *std::find_if(attributes.begin(), attributes.end(),
                                      [](const Attribute& a) { return a.name == "POSITION"; });
                    // glTF requires bounds on POSITION. They come from the values before
                    // quantization; i % 3 picks the axis, so value 4 is the second vertex's y.
                    std::vector<float> lo(3, std::numeric_limits<float>::max()),
                        hi(3, std::numeric_limits<float>::lowest());
                    for (size_t i = 0; i < position.values.size(); ++i) {
                        lo[i % 3] = std::min(lo[i % 3], position.values[i]);
                        hi[i % 3] = std::max(hi[i % 3], position.values[i]);
                    }
                    accessor["min"] = lo;
                    accessor["max"] = hi;
                }
                // A new accessor is appended because another primitive may still use the old one.
                // It has no "normalized" member: a normalized colour byte of 255 was already read
                // as 1.0 and is now a float.
                gltf["accessors"].push_back(std::move(accessor));
                prim["attributes"][name] = gltf["accessors"].size() - 1;
                dracoAttributes[name] = id;
            }
            // 65535 points have a highest index of 65534, which fits a short; one more would need
            // 65535, the value glTF reserves for primitive restart.
            gltf["accessors"].push_back({{"componentType", points > 65535 ? kUnsignedInt : kUnsignedShort},
                                         {"count", faces * 3},
                                         {"type", "SCALAR"}});
            prim["indices"] = gltf["accessors"].size() - 1;
            const int view = AppendView(gltf, bin, buffer.data(), buffer.size(), 0, 0);
            prim["extensions"]["KHR_draco_mesh_compression"] = {{"bufferView", view},
                                                                {"attributes", dracoAttributes}};
            compressed = true;
        }
    }
    if (!compressed) {
        out = glb;
        return true;
    }
    // The new accessors have no buffer view, so a reader ignoring the extension would see zeros;
    // listing it as required makes such a reader refuse the file.
    AddExtension(gltf, "extensionsUsed", "KHR_draco_mesh_compression");
    AddExtension(gltf, "extensionsRequired", "KHR_draco_mesh_compression");
    // Must follow the last primitive, since it renumbers the accessors and views the loop refers
    // to by index.
    DropUnusedData(gltf, bin);
    out = JoinGlb(gltf.dump(), bin);
    return true;
}

} // namespace

// Rewrite assigns out only just before returning true, so after a failure the caller's string is
// as it was.
bool CompressGlbDraco(const std::string& glb, std::string& out, std::string& error,
                      std::vector<std::string>* kept) {
    return RewriteOrError([&] { return Rewrite(glb, out, error, kept); }, error);
}

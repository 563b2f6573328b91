/*
 * Decodes the Draco data of a glTF document ahead of the parser and reports the first primitive
 * whose references, byte range or attributes do not hold up. The two entry points differ in how
 * they reach a buffer's bytes: each hands CheckPrimitives a BufferBytes callback, one serving a
 * binary file's chunk, the other reading named buffers through the caller's reader.
 * CheckPrimitives walks the meshes and asks Problem for a reason, where an empty string lets the
 * primitive pass. A JSON field of the wrong type throws inside the walk and is turned into an
 * error there.
 */
#include "platform/render/GltfDracoCheck.h"

#include <algorithm>
#include <map>

#include <draco/compression/decode.h>
#include <nlohmann/json.hpp>

#include "platform/render/GlbBinary.h"

namespace {

// The number is compared as a signed value before it is cast to an index, so -1 is refused instead
// of wrapping. With three entries in the list 0 to 2 pass, and a missing list refuses every index.
bool IndexIn(const nlohmann::json& gltf, const nlohmann::json& index, const char* list) {
    return index.is_number_integer() && index.get<long long>() >= 0 && gltf.contains(list) &&
           gltf[list].is_array() && index.get<long long>() < static_cast<long long>(gltf[list].size());
}

// The bytes of buffer `index` as the parser holds them, or null when they are not there.
using BufferBytes = std::function<const std::string*(const nlohmann::json& gltf, size_t index)>;

// Why the primitive cannot be decoded safely, or empty. `outside` says where its data must be.
std::string Problem(const nlohmann::json& gltf, const BufferBytes& buffers, const std::string& outside,
                    const nlohmann::json& prim, const nlohmann::json& draco) {
    // Looking up an absent key in a const JSON object is undefined, so contains comes before each
    // subscript.
    if (!draco.is_object() || !draco.contains("bufferView") ||
        !IndexIn(gltf, draco["bufferView"], "bufferViews"))
        return "names no buffer view";
    const auto& view = gltf["bufferViews"][draco["bufferView"].get<size_t>()];
    const std::string* data = nullptr;
    if (view.is_object() && view.contains("buffer") && IndexIn(gltf, view["buffer"], "buffers") &&
        gltf["buffers"][view["buffer"].get<size_t>()].is_object())
        data = buffers(gltf, view["buffer"].get<size_t>());
    if (!data)
        return "has its data outside " + outside;
    const auto offset = view.value("byteOffset", 0ull), length = view.value("byteLength", 0ull);
    // The shorter of the held and the declared length counts, so padding after a buffer is not
    // data: 1004 bytes held and 1002 declared give 1002.
    const size_t size = std::min<size_t>(
        data->size(), gltf["buffers"][view["buffer"].get<size_t>()].value("byteLength", 0ull));
    // Comparing with size - offset cannot overflow as offset + length could. With size 100 and
    // offset 40, a length up to 60 passes.
    if (offset > size || length > size - offset)
        return "has its data outside " + outside;
    if (prim.contains("indices")) {
        if (!IndexIn(gltf, prim["indices"], "accessors"))
            return "names no index accessor";
        // A missing component type reads as 0 and is refused with the rest.
        const int type = gltf["accessors"][prim["indices"].get<size_t>()].value("componentType", 0);
        if (type != 5121 && type != 5123 && type != 5125)
            return "has indices of no integer type";
    }
    const auto& names = draco.value("attributes", nlohmann::json::object());
    const auto& attributes = prim.value("attributes", nlohmann::json::object());
    if (!names.is_object() || !attributes.is_object())
        return "names no attributes";
    draco::DecoderBuffer buffer;
    buffer.Init(data->data() + offset, length);
    draco::Decoder decoder;
    auto decoded = decoder.DecodeMeshFromBuffer(&buffer);
    if (!decoded.ok())
        return "cannot be decoded";
    // A reference into `decoded`, which has to stay alive while the attributes are looked up.
    const std::unique_ptr<draco::Mesh>& mesh = decoded.value();
    for (const auto& [name, id] : names.items()) {
        if (!id.is_number_integer() || !attributes.contains(name) ||
            !IndexIn(gltf, attributes[name], "accessors"))
            return "names an attribute " + name + " the primitive does not have";
        // Looked up by the id the file gives, not by position in the mesh.
        const draco::PointAttribute* attribute = mesh->GetAttributeByUniqueId(id.get<uint32_t>());
        if (!attribute || attribute->num_components() > 4)
            return "has no usable attribute " + name + " in its data";
    }
    return "";
}

} // namespace

namespace {

bool CheckPrimitives(const std::string& text, const BufferBytes& buffers, const std::string& outside,
                     std::string& error) {
    try {
        // Parsing without exceptions gives a discarded value for broken text. That, like a
        // document without meshes, passes here, as there is no Draco primitive to check.
        const nlohmann::json gltf = nlohmann::json::parse(text, nullptr, false);
        if (gltf.is_discarded() || !gltf.is_object() || !gltf.contains("meshes") ||
            !gltf["meshes"].is_array())
            return true;
        for (size_t m = 0; m < gltf["meshes"].size(); ++m) {
            const auto& prims = gltf["meshes"][m].value("primitives", nlohmann::json::array());
            for (size_t p = 0; p < prims.size(); ++p) {
                const auto& extensions = prims[p].value("extensions", nlohmann::json::object());
                if (!extensions.is_object() || !extensions.contains("KHR_draco_mesh_compression"))
                    continue;
                const std::string problem =
                    Problem(gltf, buffers, outside, prims[p], extensions["KHR_draco_mesh_compression"]);
                if (!problem.empty()) {
                    // The numbers count from zero, and the first problem ends the walk.
                    error = "the Draco data of mesh " + std::to_string(m) + " primitive " +
                            std::to_string(p) + " " + problem;
                    return false;
                }
            }
        }
    } catch (const nlohmann::json::exception& e) {
        error = std::string("the Draco data cannot be read: ") + e.what();
        return false;
    }
    return true;
}

} // namespace

bool CheckDracoPrimitives(const std::string& glb, std::string& error) {
    std::string text, bin;
    // The parser reads some files whose chunks do not add up; with Draco data in them, refuse.
    if (!SplitGlb(glb, text, bin)) {
        error = "the Draco data cannot be read: the file's chunks do not add up";
        return false;
    }
    // Only the first buffer, without an address of its own, is the binary chunk.
    const BufferBytes chunk = [&bin](const nlohmann::json& gltf, size_t index) -> const std::string* {
        return index == 0 && !gltf["buffers"][0].contains("uri") ? &bin : nullptr;
    };
    return CheckPrimitives(text, chunk, "the binary chunk", error);
}

bool CheckDracoPrimitivesText(const std::string& json, const GltfBufferReader& readBuffer,
                              std::string& error) {
    // An entry without a value remembers a failed read, so it is not tried again. A map keeps its
    // entries in place, so pointers handed out earlier survive later insertions.
    std::map<size_t, std::optional<std::string>> read;
    const BufferBytes named = [&](const nlohmann::json& gltf, size_t index) -> const std::string* {
        auto [at, fresh] = read.try_emplace(index);
        const nlohmann::json& buffer = gltf["buffers"][index];
        if (fresh && buffer.contains("uri") && buffer["uri"].is_string())
            at->second = readBuffer(buffer["uri"].get<std::string>());
        // The parser refuses a buffer of another length than it declares.
        const bool whole = at->second && buffer.contains("byteLength") &&
                           buffer["byteLength"].is_number_unsigned() &&
                           buffer["byteLength"].get<unsigned long long>() == at->second->size();
        return whole ? &*at->second : nullptr;
    };
    return CheckPrimitives(json, named, "its buffer", error);
}

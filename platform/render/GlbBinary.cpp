/*
 * Takes a binary glTF model apart into its JSON and its binary chunk, helps edit the two, and
 * joins them again. A rewrite opens the model with OpenForRewrite, reads numbers with
 * ReadAccessor, adds data with AppendView, then calls DropUnusedData and finally JoinGlb;
 * RewriteOrError around it turns JSON exceptions into an error text. Nothing is kept between
 * calls: the JSON tree and the byte string travel together by reference, and the offsets in one
 * are only right for the bytes in the other. The size reports at the end work on a whole file and
 * change nothing.
 */
#include "platform/render/GlbBinary.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

namespace {

// Copies the bytes instead of casting the pointer, because `at` need not be aligned for a
// uint32_t. The bytes are taken in the machine's own order, which matches the file's little-endian
// order on little-endian hardware. The caller makes sure that four bytes are there.
uint32_t U32(const std::string& s, size_t at) {
    uint32_t v = 0;
    std::memcpy(&v, s.data() + at, 4);
    return v;
}

void PutU32(std::string& s, uint32_t v) {
    char b[4];
    std::memcpy(b, &v, 4);
    s.append(b, 4);
}

// Turns one stored component into a float; `type` is a glTF componentType. Unknown types are read
// as a four-byte float, which agrees with the size ComponentSize gives them, so ReadAccessor's
// bounds check covers this read too.
float ReadComponent(const unsigned char* p, int type, bool normalized) {
    switch (type) {
    case 5120: {
        int8_t v;
        std::memcpy(&v, p, 1);
        // Signed types have one more negative step than positive ones: -128 / 127 is about -1.008,
        // so the result is held at -1.
        return normalized ? std::max(v / 127.0f, -1.0f) : v;
    }
    case 5121:
        return normalized ? *p / 255.0f : *p;
    case 5122: {
        int16_t v;
        std::memcpy(&v, p, 2);
        return normalized ? std::max(v / 32767.0f, -1.0f) : v;
    }
    case 5123: {
        uint16_t v;
        std::memcpy(&v, p, 2);
        return normalized ? v / 65535.0f : v;
    }
    case 5125: {
        uint32_t v;
        std::memcpy(&v, p, 4);
        // A float holds whole numbers exactly only up to 2^24, so larger 32-bit values are
        // rounded. The normalized flag plays no part here.
        return static_cast<float>(v);
    }
    default: {
        float v;
        std::memcpy(&v, p, 4);
        return v;
    }
    }
}

// Calls `visit` with every member that holds an accessor index.
template <typename Visit> void EachAccessorReference(nlohmann::json& gltf, Visit visit) {
    // The members are passed by reference so that `visit` can overwrite them, which is how
    // KeepUsed renumbers. A kind of reference that is not walked here counts as unused in
    // DropUnusedData and keeps its old number, so a new extension that names accessors must be
    // added here.
    if (gltf.contains("meshes")) {
        for (auto& mesh : gltf["meshes"]) {
            for (auto& prim : mesh["primitives"]) {
                for (auto& [name, index] : prim["attributes"].items())
                    visit(index);
                if (prim.contains("indices"))
                    visit(prim["indices"]);
                if (prim.contains("targets")) {
                    for (auto& target : prim["targets"]) {
                        for (auto& [name, index] : target.items())
                            visit(index);
                    }
                }
            }
        }
    }
    if (gltf.contains("skins")) {
        for (auto& skin : gltf["skins"]) {
            if (skin.contains("inverseBindMatrices"))
                visit(skin["inverseBindMatrices"]);
        }
    }
    if (gltf.contains("animations")) {
        for (auto& animation : gltf["animations"]) {
            for (auto& sampler : animation["samplers"]) {
                // Indexing a non-const object with a missing key adds a null member, so a visitor
                // has to check that it was given an integer before reading it.
                visit(sampler["input"]);
                visit(sampler["output"]);
            }
        }
    }
    if (gltf.contains("nodes")) {
        for (auto& node : gltf["nodes"]) {
            if (node.contains("extensions") && node["extensions"].contains("EXT_mesh_gpu_instancing")) {
                for (auto& [name, index] :
                     node["extensions"]["EXT_mesh_gpu_instancing"]["attributes"].items())
                    visit(index);
            }
        }
    }
}

// Calls `visit` with every member that holds a buffer view index.
template <typename Visit> void EachViewReference(nlohmann::json& gltf, Visit visit) {
    // Views are reached through accessors, images and Draco-compressed primitives. As with
    // accessors, a view named only in some other place would be dropped by KeepUsed.
    if (gltf.contains("accessors")) {
        for (auto& accessor : gltf["accessors"]) {
            if (accessor.contains("bufferView"))
                visit(accessor["bufferView"]);
            // A sparse accessor has two more views, one for the replaced positions and one for
            // their values, besides the optional base view.
            if (accessor.contains("sparse")) {
                visit(accessor["sparse"]["indices"]["bufferView"]);
                visit(accessor["sparse"]["values"]["bufferView"]);
            }
        }
    }
    if (gltf.contains("images")) {
        for (auto& image : gltf["images"]) {
            if (image.contains("bufferView"))
                visit(image["bufferView"]);
        }
    }
    if (gltf.contains("meshes")) {
        for (auto& mesh : gltf["meshes"]) {
            for (auto& prim : mesh["primitives"]) {
                if (prim.contains("extensions") && prim["extensions"].contains("KHR_draco_mesh_compression"))
                    visit(prim["extensions"]["KHR_draco_mesh_compression"]["bufferView"]);
            }
        }
    }
}

// Keeps the used entries of `list` (by the references `each` visits) and renumbers them.
template <typename Each> std::vector<int> KeepUsed(nlohmann::json& gltf, const char* list, Each each) {
    // The references are walked twice: first to collect the indices in use, then to write the new
    // ones. With indices 5, 2 and 5 referenced, the sorted set gives 2 and 5, `kept` becomes {2,
    // 5}, and the references become 1, 0 and 1.
    std::set<int> used;
    each(gltf, [&](nlohmann::json& index) {
        if (index.is_number_integer())
            used.insert(index.get<int>());
    });
    std::vector<int> kept; // old indices, in order
    std::map<int, int> renumbered;
    for (int i : used) {
        // An index outside the list gets no new number, so the second walk leaves such a reference
        // as it was.
        if (i >= 0 && i < static_cast<int>(gltf[list].size())) {
            renumbered[i] = static_cast<int>(kept.size());
            kept.push_back(i);
        }
    }
    each(gltf, [&](nlohmann::json& index) {
        if (index.is_number_integer() && renumbered.contains(index.get<int>()))
            index = renumbered[index.get<int>()];
    });
    nlohmann::json entries = nlohmann::json::array();
    for (int i : kept)
        entries.push_back(gltf[list][static_cast<size_t>(i)]);
    gltf[list] = std::move(entries);
    return kept;
}

} // namespace

// Walks the chunks after the 12-byte header; each has a length, a type and then its data. Chunks
// of other types are stepped over, and of two chunks with the same type the later one wins.
// Without a binary chunk `bin` keeps what the caller passed in.
bool SplitGlb(const std::string& glb, std::string& json, std::string& bin) {
    if (glb.size() < 20 || glb.compare(0, 4, "glTF") != 0)
        return false;
    size_t at = 12;
    while (at + 8 <= glb.size()) {
        uint32_t length = U32(glb, at), type = U32(glb, at + 4);
        // A chunk that claims more bytes than the file has left fails the whole split, though
        // `json` or `bin` may already be filled by then.
        if (at + 8 + length > glb.size())
            return false;
        if (type == 0x4E4F534A)
            json = glb.substr(at + 8, length);
        else if (type == 0x004E4942)
            bin = glb.substr(at + 8, length);
        at += 8 + length;
    }
    return !json.empty();
}

// Chunk data must end on a four-byte boundary. The JSON is padded with spaces, which a parser
// ignores, and the binary with zeros. Both are taken by value, so the caller's strings keep their
// length.
std::string JoinGlb(std::string json, std::string bin) {
    while (json.size() % 4)
        json += ' ';
    while (bin.size() % 4)
        bin += '\0';
    std::string out = "glTF";
    PutU32(out, 2);
    // The total counts the header, the chunk heads and the padded data: 10 bytes of JSON and 6 of
    // binary become 12 and 8, giving 12 + 8 + 12 + 8 + 8 = 48. An empty binary adds no chunk at
    // all.
    PutU32(out, static_cast<uint32_t>(12 + 8 + json.size() + (bin.empty() ? 0 : 8 + bin.size())));
    PutU32(out, static_cast<uint32_t>(json.size()));
    PutU32(out, 0x4E4F534A);
    out += json;
    if (!bin.empty()) {
        PutU32(out, static_cast<uint32_t>(bin.size()));
        PutU32(out, 0x004E4942);
        out += bin;
    }
    return out;
}

int ComponentSize(int componentType) {
    return componentType == 5120 || componentType == 5121   ? 1
           : componentType == 5122 || componentType == 5123 ? 2
                                                            : 4;
}

// Gives 0 for an unknown type name, which ReadAccessor takes as a reason to refuse the accessor.
int ComponentCount(const std::string& type) {
    static const std::map<std::string, int> n = {{"SCALAR", 1}, {"VEC2", 2}, {"VEC3", 3}, {"VEC4", 4},
                                                 {"MAT2", 4},   {"MAT3", 9}, {"MAT4", 16}};
    auto it = n.find(type);
    return it == n.end() ? 0 : it->second;
}

bool OpenForRewrite(const std::string& glb, nlohmann::json& gltf, std::string& bin, std::string& error) {
    std::string text;
    if (!SplitGlb(glb, text, bin)) {
        error = "not a glTF binary";
        return false;
    }
    // With exceptions switched off, a syntax error gives a discarded value, which is tested next.
    gltf = nlohmann::json::parse(text, nullptr, false);
    if (gltf.is_discarded() || !HasGltfShape(gltf)) {
        error = "the model's JSON cannot be read as glTF";
        return false;
    }
    const auto buffers = gltf.value("buffers", nlohmann::json::array());
    // A buffer without a uri is the one held in the binary chunk. With exactly one such buffer,
    // every view offset can be treated as a position in `bin`.
    if (buffers.size() != 1 || buffers[0].contains("uri")) {
        error = "only models with their one buffer in the binary chunk can be compressed";
        return false;
    }
    return true;
}

// When `rewrite` returns false by itself, the error text it set is left alone. Only nlohmann's
// exceptions are caught, and changes made before the throw are not undone.
bool RewriteOrError(const std::function<bool()>& rewrite, std::string& error) {
    try {
        return rewrite();
    } catch (const nlohmann::json::exception& e) {
        error = std::string("the model's JSON is not as glTF describes it: ") + e.what();
        return false;
    }
}

// Creates the list if it is missing and adds the name only once, so it can be called for each
// compressed item.
void AddExtension(nlohmann::json& gltf, const char* list, const char* name) {
    auto& a = gltf[list];
    if (!a.is_array())
        a = nlohmann::json::array();
    for (const auto& e : a) {
        if (e == name)
            return;
    }
    a.push_back(name);
}

// Unpacks an accessor into floats, `components` per element, with any stride removed. Both outputs
// may have been written even when it returns false, so use them only after true.
bool ReadAccessor(const nlohmann::json& gltf, const std::string& bin, int accessor,
                  std::vector<float>& values, int& components) {
    if (accessor < 0 || !gltf.contains("accessors") || accessor >= static_cast<int>(gltf["accessors"].size()))
        return false;
    const auto& a = gltf["accessors"][static_cast<size_t>(accessor)];
    if (a.contains("sparse") || !a.contains("bufferView"))
        return false;
    const int view = a["bufferView"].get<int>();
    if (view < 0 || view >= static_cast<int>(gltf["bufferViews"].size()))
        return false;
    const auto& v = gltf["bufferViews"][static_cast<size_t>(view)];
    // Views with extensions are refused because their bytes may be stored compressed and then
    // cannot be read as plain elements.
    if (v.value("buffer", 0) != 0 || v.contains("extensions"))
        return false;
    const int type = a.value("componentType", 5126);
    components = ComponentCount(a.value("type", std::string()));
    const size_t size = static_cast<size_t>(ComponentSize(type)), count = a.value("count", size_t{0});
    const size_t element = size * static_cast<size_t>(components);
    // A missing stride means tightly packed. Three VEC3 floats take 2 * 12 + 12 = 36 bytes; with a
    // stride of 16 they take 2 * 16 + 12 = 44, as the last element needs no padding after it.
    const size_t stride = std::max(v.value("byteStride", size_t{0}), element);
    const size_t start = v.value("byteOffset", size_t{0}) + a.value("byteOffset", size_t{0});
    // Each element takes at least a byte: a larger count cannot fit and would overflow the sums below.
    if (components == 0 || count == 0 || count > bin.size() || stride > bin.size() || start > bin.size() ||
        start + (count - 1) * stride + element >
            std::min(bin.size(), v.value("byteOffset", size_t{0}) + v.value("byteLength", size_t{0})))
        return false;
    const bool normalized = a.value("normalized", false);
    values.resize(count * static_cast<size_t>(components));
    const auto* data = reinterpret_cast<const unsigned char*>(bin.data()) + start;
    for (size_t i = 0; i < count; ++i) {
        for (int c = 0; c < components; ++c)
            values[i * static_cast<size_t>(components) + static_cast<size_t>(c)] =
                ReadComponent(data + i * stride + static_cast<size_t>(c) * size, type, normalized);
    }
    // Quantizers work out ranges from the values: no infinities, and none so large that a range overflows.
    return std::all_of(values.begin(), values.end(), [](float v) { return std::fabs(v) < 1e15f; });
}

// Checks the parts that later code indexes without asking. Missing lists are accepted, while
// present ones must be arrays of objects and the indices integers; whether an index lies inside
// its list is left to the code that uses it.
bool HasGltfShape(const nlohmann::json& gltf) {
    if (!gltf.is_object())
        return false;
    auto objects = [&](const char* list) {
        if (!gltf.contains(list))
            return true;
        const auto& a = gltf[list];
        return a.is_array() && std::all_of(a.begin(), a.end(), [](const auto& e) { return e.is_object(); });
    };
    auto integer = [](const nlohmann::json& o, const char* key) {
        return !o.contains(key) || o[key].is_number_integer();
    };
    auto integers = [](const nlohmann::json& o) {
        return o.is_object() &&
               std::all_of(o.begin(), o.end(), [](const auto& v) { return v.is_number_integer(); });
    };
    if (!objects("meshes") || !objects("nodes") || !objects("accessors") || !objects("bufferViews") ||
        !objects("materials") || !objects("buffers"))
        return false;
    for (const auto& node : gltf.value("nodes", nlohmann::json::array())) {
        if (!integer(node, "mesh") || !integer(node, "skin") ||
            (node.contains("children") && !node["children"].is_array()))
            return false;
    }
    for (const auto& mesh : gltf.value("meshes", nlohmann::json::array())) {
        if (!mesh.contains("primitives") || !mesh["primitives"].is_array())
            return false;
        for (const auto& prim : mesh["primitives"]) {
            if (!prim.is_object() || !prim.contains("attributes") || !integers(prim["attributes"]) ||
                !integer(prim, "indices") || !integer(prim, "material") || !integer(prim, "mode"))
                return false;
            if (prim.contains("targets") &&
                (!prim["targets"].is_array() ||
                 !std::all_of(prim["targets"].begin(), prim["targets"].end(), integers)))
                return false;
        }
    }
    return true;
}

// Adds the bytes at the end of `bin` with a view for them, and returns the view's index. `data`
// must not point into `bin`, since the padding can move its storage. The buffer's own byteLength
// stays unchanged until DropUnusedData sets it; by then something must refer to the new view, or
// it is dropped again. A `target` or `stride` of 0 is left out of the view.
int AppendView(nlohmann::json& gltf, std::string& bin, const void* data, size_t length, int target,
               size_t stride) {
    while (bin.size() % 4)
        bin += '\0';
    // The offset is taken after the padding and before the append: with 10 bytes in `bin`, the
    // data starts at 12.
    nlohmann::json view = {{"buffer", 0}, {"byteOffset", bin.size()}, {"byteLength", length}};
    if (target != 0)
        view["target"] = target;
    if (stride != 0)
        view["byteStride"] = stride;
    bin.append(static_cast<const char*>(data), length);
    gltf["bufferViews"].push_back(std::move(view));
    return static_cast<int>(gltf["bufferViews"].size() - 1);
}

void DropUnusedData(nlohmann::json& gltf, std::string& bin) {
    // Accessors go first: once the unused ones are gone, views that only they referred to are no
    // longer referenced and go in the next step.
    if (gltf.contains("accessors"))
        KeepUsed(gltf, "accessors", [](nlohmann::json& g, auto visit) { EachAccessorReference(g, visit); });
    if (!gltf.contains("bufferViews"))
        return;
    KeepUsed(gltf, "bufferViews", [](nlohmann::json& g, auto visit) { EachViewReference(g, visit); });
    // Copies the remaining views one after another in list order, each on a four-byte boundary:
    // views of 6 and 4 bytes start at 0 and 8. Views that shared bytes each get their own copy.
    std::string packed;
    for (auto& view : gltf["bufferViews"]) {
        const size_t offset = view.value("byteOffset", size_t{0}),
                     length = view.value("byteLength", size_t{0});
        while (packed.size() % 4)
            packed += '\0';
        view["byteOffset"] = packed.size();
        if (offset < bin.size())
            packed.append(bin, offset, std::min(length, bin.size() - offset));
    }
    while (packed.size() % 4)
        packed += '\0';
    bin = std::move(packed);
    if (gltf.contains("buffers") && !gltf["buffers"].empty())
        gltf["buffers"][0]["byteLength"] = bin.size();
}

namespace {

size_t GeometryBytes(const std::string& glb) {
    std::string text, bin;
    if (!SplitGlb(glb, text, bin))
        return 0;
    nlohmann::json gltf = nlohmann::json::parse(text, nullptr, false);
    if (gltf.is_discarded() || !gltf.contains("bufferViews"))
        return 0;
    // A set, so that a view shared by several accessors, as with interleaved vertices, is counted
    // once.
    std::set<int> views;
    // Holding only meshes and accessors keeps skins, animations and instancing out of the count.
    // It is also a copy that the walk may write to.
    nlohmann::json meshesOnly = {{"meshes", gltf.value("meshes", nlohmann::json::array())},
                                 {"accessors", gltf.value("accessors", nlohmann::json::array())}};
    EachAccessorReference(meshesOnly, [&](nlohmann::json& index) {
        if (!index.is_number_integer() || index.get<int>() < 0 ||
            index.get<size_t>() >= meshesOnly["accessors"].size())
            return;
        const auto& accessor = meshesOnly["accessors"][index.get<size_t>()];
        if (accessor.contains("bufferView"))
            views.insert(accessor["bufferView"].get<int>());
    });
    // Draco data hangs on the primitive and not on an accessor, so its view is collected
    // separately. A missing index becomes -1 and is skipped in the sum.
    for (const auto& mesh : meshesOnly["meshes"]) {
        for (const auto& prim : mesh.value("primitives", nlohmann::json::array())) {
            if (prim.contains("extensions") && prim["extensions"].contains("KHR_draco_mesh_compression"))
                views.insert(prim["extensions"]["KHR_draco_mesh_compression"].value("bufferView", -1));
        }
    }
    size_t bytes = 0;
    for (int v : views) {
        if (v < 0 || v >= static_cast<int>(gltf["bufferViews"].size()))
            continue;
        const auto& view = gltf["bufferViews"][static_cast<size_t>(v)];
        // For a meshopt view the extension's length is the stored, compressed size; the view's own
        // length describes the unpacked data.
        if (view.contains("extensions") && view["extensions"].contains("EXT_meshopt_compression"))
            bytes += view["extensions"]["EXT_meshopt_compression"].value("byteLength", size_t{0});
        else
            bytes += view.value("byteLength", size_t{0});
    }
    return bytes;
}

std::vector<size_t> ImageBytes(const std::string& glb) {
    std::string text, bin;
    std::vector<size_t> sizes;
    if (!SplitGlb(glb, text, bin))
        return sizes;
    const nlohmann::json gltf = nlohmann::json::parse(text, nullptr, false);
    if (gltf.is_discarded() || !gltf.is_object())
        return sizes;
    const auto views = gltf.value("bufferViews", nlohmann::json::array());
    for (const auto& image : gltf.value("images", nlohmann::json::array())) {
        // An image without a usable view, such as one named by a uri, still gets an entry of 0, so
        // that positions in the result match the image indices.
        const int view = image.value("bufferView", -1);
        sizes.push_back(view >= 0 && view < static_cast<int>(views.size())
                            ? views[static_cast<size_t>(view)].value("byteLength", size_t{0})
                            : 0);
    }
    return sizes;
}

} // namespace

// Members of the wrong type make nlohmann throw; such a file has no sizes to report.
size_t GlbGeometryBytes(const std::string& glb) {
    try {
        return GeometryBytes(glb);
    } catch (const nlohmann::json::exception&) {
        // The same 0 stands for a file that is not a glTF binary and for a model without geometry,
        // so callers cannot tell these apart.
        return 0;
    }
}

std::vector<size_t> GlbImageBytes(const std::string& glb) {
    try {
        return ImageBytes(glb);
    } catch (const nlohmann::json::exception&) {
        // Sizes gathered before the exception are lost with it: the caller gets a full list or an
        // empty one.
        return {};
    }
}

/*
 * Rewrites a GLB so that its vertex and triangle-index views pass through meshoptimizer's
 * encoders, and separately trims the declared length of the dataless buffers in such files.
 * Compress sorts the buffer views by use, then walks them in file order, appending encoded streams
 * or raw copies to a new binary chunk while it counts out offsets in a second buffer that has no
 * bytes. ShortenFallbacks changes lengths in the JSON and leaves the binary chunk alone. Both
 * entry points wrap their helper, because the JSON library reports a member of the wrong type by
 * throwing.
 */
#include "platform/render/GlbMeshoptCompression.h"

#include <cstring>
#include <map>
#include <set>

#include <meshoptimizer.h>
#include <nlohmann/json.hpp>

#include "platform/render/GlbBinary.h"

namespace {

// The rewrite itself; nlohmann throws on members of the wrong type.
bool Compress(const std::string& glb, std::string& out, std::string& error) {
    std::string text, bin;
    if (!SplitGlb(glb, text, bin)) {
        error = "not a glTF binary";
        return false;
    }
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.contains("bufferViews")) {
        error = "the model's JSON cannot be read";
        return false;
    }
    if (j.contains("buffers") && j["buffers"].size() != 1) {
        error = "only models with their one buffer in the binary chunk can be compressed";
        return false;
    }
    // Which views hold vertex attributes and which triangle indices (one accessor each, from the view's
    // start).
    std::set<int> attributeViews, indexViews, otherViews;
    // Keeps the last accessor seen for a view, so an entry is meaningful only where
    // accessorsPerView is 1.
    std::map<int, int> accessorOfView;
    auto& accessors = j["accessors"];
    for (const auto& mesh : j.value("meshes", nlohmann::json::array())) {
        for (const auto& prim : mesh.value("primitives", nlohmann::json::array())) {
            const nlohmann::json attributes = prim.value("attributes", nlohmann::json::object());
            // An accessor without a view gives -1 here, which matches no view number later, so it
            // needs no special case.
            for (const auto& [name, index] : attributes.items())
                attributeViews.insert(accessors[index.get<int>()].value("bufferView", -1));
            for (const auto& target : prim.value("targets", nlohmann::json::array())) {
                for (const auto& [name, index] : target.items())
                    attributeViews.insert(accessors[index.get<int>()].value("bufferView", -1));
            }
            if (prim.contains("indices") && prim.value("mode", 4) == 4)
                indexViews.insert(accessors[prim["indices"].get<int>()].value("bufferView", -1));
            if (prim.contains("extensions"))
                otherViews.insert(-2); // Draco and friends: leave the file alone
        }
    }
    if (otherViews.contains(-2)) {
        error = "the model is compressed already";
        return false;
    }
    // Counts the accessors of the whole file, not just those of meshes. A view that vertex data
    // shares with an animation track counts 2 and is copied raw, since one encoded stream has a
    // single stride and count.
    std::map<int, int> accessorsPerView;
    for (size_t a = 0; a < accessors.size(); ++a) {
        int view = accessors[a].value("bufferView", -1);
        ++accessorsPerView[view];
        accessorOfView[view] = static_cast<int>(a);
        if (accessors[a].contains("sparse"))
            otherViews.insert(view);
    }
    std::string packed, fallbackNote;
    size_t fallbackSize = 0;
    auto& views = j["bufferViews"];
    for (size_t v = 0; v < views.size(); ++v) {
        auto& view = views[v];
        const size_t offset = view.value("byteOffset", 0), length = view.value("byteLength", 0);
        if (offset + length > bin.size()) {
            error = "buffer view " + std::to_string(v) + " is out of range";
            return false;
        }
        const int vi = static_cast<int>(v);
        const bool attribute = attributeViews.contains(vi), index = indexViews.contains(vi);
        bool compressed = false;
        std::vector<unsigned char> encoded;
        size_t stride = 0, count = 0;
        const char* mode = "ATTRIBUTES";
        // The view needs exactly one role: the extension stores one mode per view, so a view used
        // for both attributes and indices is copied.
        if ((attribute != index) && accessorsPerView[vi] == 1 && !otherViews.contains(vi)) {
            const auto& accessor = accessors[accessorOfView[vi]];
            const size_t element = static_cast<size_t>(ComponentSize(accessor.value("componentType", 5126)) *
                                                       ComponentCount(accessor.value("type", std::string())));
            const size_t start = accessor.value("byteOffset", 0);
            count = accessor.value("count", 0);
            const unsigned char* data = reinterpret_cast<const unsigned char*>(bin.data()) + offset;
            if (attribute) {
                // Without a stride the elements are packed: float VEC3 gives 12, which can be
                // encoded; byte VEC3 gives 3, which fails the multiple-of-4 test and is copied.
                stride = view.value("byteStride", static_cast<size_t>(0));
                if (stride == 0)
                    stride = element;
                // The vertex encoder takes strides that are multiples of 4 up to 256, and reads a
                // full stride for the last vertex too. Ten 12-byte elements at stride 16 may end
                // at byte 156; 160 exceeds that, so such a view is copied.
                if (start == 0 && stride % 4 == 0 && stride <= 256 && count * stride <= length && count > 0) {
                    // Sized to the worst case first, then cut to the size the encoder returns; 0
                    // means failure and leaves the vector empty.
                    encoded.resize(meshopt_encodeVertexBufferBound(count, stride));
                    encoded.resize(
                        meshopt_encodeVertexBuffer(encoded.data(), encoded.size(), data, count, stride));
                    compressed = !encoded.empty();
                }
            } else {
                stride = element;
                if (start == 0 && (stride == 2 || stride == 4) && count % 3 == 0 && count > 0 &&
                    count * stride <= length) {
                    // The encoder is fed 32-bit indices; the stored stride still records the
                    // original width of 2 or 4, which the decoder has to produce.
                    std::vector<unsigned int> indices(count);
                    for (size_t i = 0; i < count; ++i) {
                        if (stride == 2) {
                            uint16_t s;
                            std::memcpy(&s, data + i * 2, 2);
                            indices[i] = s;
                        } else {
                            std::memcpy(&indices[i], data + i * 4, 4);
                        }
                    }
                    // The size bound depends on the highest index plus one: 0 1 2 2 1 3 gives 4.
                    size_t vertices = 0;
                    for (unsigned int i : indices)
                        vertices = std::max<size_t>(vertices, i + 1);
                    encoded.resize(meshopt_encodeIndexBufferBound(count, vertices));
                    encoded.resize(
                        meshopt_encodeIndexBuffer(encoded.data(), encoded.size(), indices.data(), count));
                    compressed = !encoded.empty();
                    mode = "TRIANGLES";
                }
            }
        }
        // Must run before either branch takes packed.size() as an offset, so that both encoded and
        // raw data start on 4 bytes.
        while (packed.size() % 4)
            packed += '\0';
        // Data that doesn't shrink stays raw, so encoding never makes a view larger.
        if (compressed && encoded.size() < length) {
            view["extensions"]["EXT_meshopt_compression"] = {{"buffer", 0},
                                                             {"byteOffset", packed.size()},
                                                             {"byteLength", encoded.size()},
                                                             {"byteStride", stride},
                                                             {"count", count},
                                                             {"mode", mode}};
            packed.append(reinterpret_cast<const char*>(encoded.data()), encoded.size());
            while (fallbackSize % 4)
                ++fallbackSize;
            // The view itself now describes the decoded layout in buffer 1, while the extension
            // points at the stream in buffer 0. If 1200 bytes encode to 300 and the next 600 to
            // 100, the streams start at 0 and 300, the fallback ranges at 0 and 1200.
            view["buffer"] = 1;
            view["byteOffset"] = fallbackSize;
            fallbackSize += length;
        } else {
            view["byteOffset"] = packed.size();
            packed.append(bin, offset, length);
        }
    }
    while (packed.size() % 4)
        packed += '\0';
    // The second buffer is declared even if no view was encoded; the minimum of 4 keeps its length
    // above zero, as glTF requires.
    j["buffers"] =
        nlohmann::json::array({{{"byteLength", packed.size()}},
                               {{"byteLength", std::max<size_t>(fallbackSize, 4)},
                                {"extensions", {{"EXT_meshopt_compression", {{"fallback", true}}}}}}});
    AddExtension(j, "extensionsUsed", "EXT_meshopt_compression");
    AddExtension(j, "extensionsRequired", "EXT_meshopt_compression");
    out = JoinGlb(j.dump(), packed);
    return true;
}

std::string ShortenFallbacks(const std::string& glb) {
    std::string text, bin;
    // A cheap text search spares ordinary files the JSON parse. A chance match in the binary chunk
    // costs just that parse, as the buffers are still checked below.
    if (glb.find("\"fallback\"") == std::string::npos || !SplitGlb(glb, text, bin) || bin.empty())
        return glb;
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j["buffers"].is_array())
        return glb;
    bool changed = false;
    for (auto& buffer : j["buffers"]) {
        const nlohmann::json ext = buffer.value("extensions", nlohmann::json::object());
        if (!buffer.contains("uri") && ext.contains("EXT_meshopt_compression") &&
            ext["EXT_meshopt_compression"].value("fallback", false)) {
            // A declared 5000 bytes over a chunk of 1200 becomes 1200; a smaller length stays.
            buffer["byteLength"] = std::min<size_t>(buffer.value("byteLength", 0), bin.size());
            changed = true;
        }
    }
    return changed ? JoinGlb(j.dump(), bin) : glb;
}

} // namespace

// Compress assigns `out` as its last step, so a failed call leaves it as it was.
bool CompressGlbMeshopt(const std::string& glb, std::string& out, std::string& error) {
    return RewriteOrError([&] { return Compress(glb, out, error); }, error);
}

std::string ShortenMeshoptFallbacks(const std::string& glb) {
    // A member of the wrong type (a hostile or broken file) leaves the file to the loader,
    // which refuses it, instead of throwing out of the model's loading.
    try {
        return ShortenFallbacks(glb);
    } catch (const nlohmann::json::exception&) {
        return glb;
    }
}

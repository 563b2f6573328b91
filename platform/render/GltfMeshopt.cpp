/*
 * Walks the model's buffer views once and unpacks those that carry EXT_meshopt_compression. For
 * each, the extension's fields pick a source range, meshoptimizer decodes it into fresh memory, a
 * filter is undone if one is named, and the view is pointed at a new buffer appended to the model.
 * A failure stops the walk, and views converted before it stay converted.
 */
#include "platform/render/GltfMeshopt.h"

#include <meshoptimizer.h>
#include <tiny_gltf.h>

bool DecodeMeshoptViews(tinygltf::Model& m, std::string& error) {
    for (size_t i = 0; i < m.bufferViews.size(); ++i) {
        auto& view = m.bufferViews[i];
        auto ext = view.extensions.find("EXT_meshopt_compression");
        if (ext == view.extensions.end())
            continue;
        const tinygltf::Value& v = ext->second;
        // An absent or non-numeric field takes the fallback. A missing buffer's -1 becomes the
        // largest size_t, which the range check below rejects.
        auto integer = [&](const char* key, int fallback) {
            const auto& x = v.Get(key);
            return x.IsNumber() ? static_cast<size_t>(x.GetNumberAsDouble()) : static_cast<size_t>(fallback);
        };
        const size_t buffer = integer("buffer", -1), offset = integer("byteOffset", 0),
                     length = integer("byteLength", 0), stride = integer("byteStride", 0),
                     count = integer("count", 0);
        const std::string mode = v.Get("mode").IsString() ? v.Get("mode").Get<std::string>() : "";
        const std::string filter = v.Get("filter").IsString() ? v.Get("filter").Get<std::string>() : "NONE";
        const std::string where = "compressed buffer view " + std::to_string(i);
        if (buffer >= m.buffers.size() || offset + length > m.buffers[buffer].data.size() || stride == 0 ||
            count == 0 || stride > 256) {
            error = where + " is out of range";
            return false;
        }
        std::vector<unsigned char> decoded(count * stride);
        const unsigned char* source = m.buffers[buffer].data.data() + offset;
        // Stays -1 for an unknown mode, which is then reported like a failed decode; meshoptimizer
        // returns 0 on success.
        int result = -1;
        if (mode == "ATTRIBUTES")
            result = meshopt_decodeVertexBuffer(decoded.data(), count, stride, source, length);
        else if (mode == "TRIANGLES")
            result = meshopt_decodeIndexBuffer(decoded.data(), count, stride, source, length);
        else if (mode == "INDICES")
            result = meshopt_decodeIndexSequence(decoded.data(), count, stride, source, length);
        if (result != 0) {
            error = where + " cannot be decoded";
            return false;
        }
        // Filters rewrite the decoded bytes in place, so they must come after the decode.
        if (filter == "OCTAHEDRAL")
            meshopt_decodeFilterOct(decoded.data(), count, stride);
        else if (filter == "QUATERNION")
            meshopt_decodeFilterQuat(decoded.data(), count, stride);
        else if (filter == "EXPONENTIAL")
            meshopt_decodeFilterExp(decoded.data(), count, stride);
        tinygltf::Buffer plain;
        plain.data = std::move(decoded);
        // Appending keeps the buffer indices held by other views valid.
        m.buffers.push_back(std::move(plain));
        view.buffer = static_cast<int>(m.buffers.size() - 1);
        view.byteOffset = 0;
        view.byteLength = count * stride;
        // Attributes must keep the spacing they were decoded with: 100 elements of stride 16 fill
        // 1600 bytes, even if each uses only 12 of its 16.
        if (mode == "ATTRIBUTES" && view.byteStride == 0)
            view.byteStride = stride;
        view.extensions.erase(ext);
    }
    return true;
}

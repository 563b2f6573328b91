/*
 * Reads accessors of a loaded tinygltf model into plain arrays, floats for general data and 32-bit
 * integers for indices, whatever their stored type. ViewBytes does the range checks for both
 * readers and hands out a pointer only when the requested bytes fit the view and its buffer. The
 * readers call it twice: once with no bytes needed to learn the stride, then with the full extent
 * that follows from it. Component converts single values, for sparse overrides as well. A reader
 * that returns false may already have resized or partly filled its output.
 */
#include "platform/render/GltfAccessor.h"

#include <algorithm>
#include <cstring>

#include <tiny_gltf.h>

namespace {

// One component of `type` at p as a float, normalised when asked.
float Component(const unsigned char* p, int type, bool normalized) {
    // Multi-byte values are copied out with memcpy because p need not be aligned for their type.
    switch (type) {
    case TINYGLTF_COMPONENT_TYPE_FLOAT: {
        float f;
        std::memcpy(&f, p, 4);
        return f;
    }
    case TINYGLTF_COMPONENT_TYPE_BYTE: {
        auto v = static_cast<int8_t>(*p);
        // Signed types have one more negative value: -128 / 127 is below -1 and is clamped, so
        // -128 and -127 both read as -1.
        return normalized ? std::max(v / 127.0f, -1.0f) : v;
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
        // Unsigned values divide by their maximum and can't leave 0..1, so they need no clamp.
        return normalized ? *p / 255.0f : *p;
    case TINYGLTF_COMPONENT_TYPE_SHORT: {
        int16_t v;
        std::memcpy(&v, p, 2);
        return normalized ? std::max(v / 32767.0f, -1.0f) : v;
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
        uint16_t v;
        std::memcpy(&v, p, 2);
        return normalized ? v / 65535.0f : v;
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
        uint32_t v;
        std::memcpy(&v, p, 4);
        return static_cast<float>(v);
    }
    default:
        return 0;
    }
}

// The bytes of a buffer view from `offset`, with room for `needed` bytes; null when short.
const unsigned char* ViewBytes(const tinygltf::Model& m, int viewIndex, size_t offset, size_t needed,
                               size_t* stride) {
    if (viewIndex < 0 || viewIndex >= static_cast<int>(m.bufferViews.size()))
        return nullptr;
    const auto& view = m.bufferViews[static_cast<size_t>(viewIndex)];
    if (view.buffer < 0 || view.buffer >= static_cast<int>(m.buffers.size()))
        return nullptr;
    const auto& buffer = m.buffers[static_cast<size_t>(view.buffer)].data;
    // Two limits: the request must fit the view, and the view must fit the loaded buffer, which
    // may hold less than the view declares.
    if (offset + needed > view.byteLength || view.byteOffset + view.byteLength > buffer.size())
        return nullptr;
    // Passed on as stored; 0 means tightly packed, and the caller replaces it with the element
    // size.
    if (stride)
        *stride = view.byteStride;
    return buffer.data() + view.byteOffset + offset;
}

} // namespace

// Missing components read as 0, so a VEC3 has w = 0, not 1; those past the fourth are dropped. `i`
// isn't checked and must be below count.
Vector4 AccessorValues::At(size_t i) const {
    float v[4] = {0, 0, 0, 0};
    const size_t c = static_cast<size_t>(components);
    for (size_t k = 0; k < std::min<size_t>(c, 4); ++k)
        v[k] = data[i * c + k];
    return {v[0], v[1], v[2], v[3]};
}

bool ReadAccessor(const tinygltf::Model& m, int index, AccessorValues& out) {
    if (index < 0 || index >= static_cast<int>(m.accessors.size()))
        return false;
    const auto& a = m.accessors[static_cast<size_t>(index)];
    const int components = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type));
    const int size = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
    if (components <= 0 || components > 16 || size <= 0)
        return false;
    const bool normalized = a.normalized;
    out.components = components;
    out.count = a.count;
    // Zeros are the base when the accessor has no view, as glTF defines; sparse entries are then
    // written over them.
    out.data.assign(a.count * static_cast<size_t>(components), 0.0f);
    const size_t element = static_cast<size_t>(components * size);
    if (a.bufferView >= 0 && a.count > 0) {
        size_t stride = 0;
        // Matrices with 1- and 2-byte components pad each column to 4 bytes.
        const size_t columnPad =
            (a.type == TINYGLTF_TYPE_MAT2 && size == 1) || (a.type == TINYGLTF_TYPE_MAT3 && size < 4)
                ? 4 - (static_cast<size_t>(a.type == TINYGLTF_TYPE_MAT2 ? 2 : 3) * size) % 4
                : 0;
        // Vectors and scalars count as one column, so `column` below stays 0 for them.
        const int rows = a.type == TINYGLTF_TYPE_MAT2   ? 2
                         : a.type == TINYGLTF_TYPE_MAT3 ? 3
                         : a.type == TINYGLTF_TYPE_MAT4 ? 4
                                                        : components;
        const size_t packed = element + (columnPad ? columnPad * static_cast<size_t>(components / rows) : 0);
        if (!ViewBytes(m, a.bufferView, a.byteOffset, 0, &stride))
            return false;
        if (stride == 0)
            stride = packed;
        const unsigned char* base =
            ViewBytes(m, a.bufferView, a.byteOffset, stride * (a.count - 1) + packed, nullptr);
        if (!base)
            return false;
        for (size_t i = 0; i < a.count; ++i) {
            const unsigned char* p = base + stride * i;
            for (int c = 0; c < components; ++c) {
                const size_t column = static_cast<size_t>(c / rows);
                const unsigned char* q =
                    p + static_cast<size_t>(c) * static_cast<size_t>(size) + column * columnPad;
                out.data[i * static_cast<size_t>(components) + static_cast<size_t>(c)] =
                    Component(q, a.componentType, normalized);
            }
        }
    } else if (a.bufferView >= 0) {
        // An empty accessor has nothing to copy, but a bad view index or offset still fails.
        if (!ViewBytes(m, a.bufferView, a.byteOffset, 0, nullptr))
            return false;
    }
    // Comes after the base values, which the sparse entries replace; if an index occurs twice, the
    // later entry wins.
    if (a.sparse.isSparse && a.sparse.count > 0) {
        const size_t n = static_cast<size_t>(a.sparse.count);
        const int indexSize =
            tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.sparse.indices.componentType));
        if (indexSize <= 0)
            return false;
        const unsigned char* idx =
            ViewBytes(m, a.sparse.indices.bufferView, static_cast<size_t>(a.sparse.indices.byteOffset),
                      n * static_cast<size_t>(indexSize), nullptr);
        const unsigned char* val =
            ViewBytes(m, a.sparse.values.bufferView, static_cast<size_t>(a.sparse.values.byteOffset),
                      n * element, nullptr);
        if (!idx || !val)
            return false;
        for (size_t s = 0; s < n; ++s) {
            auto target = static_cast<size_t>(
                Component(idx + s * static_cast<size_t>(indexSize), a.sparse.indices.componentType, false));
            // Keeps the write inside out.data, which holds `count` elements.
            if (target >= a.count)
                return false;
            for (int c = 0; c < components; ++c) {
                out.data[target * static_cast<size_t>(components) + static_cast<size_t>(c)] =
                    Component(val + s * element + static_cast<size_t>(c * size), a.componentType, normalized);
            }
        }
    }
    return true;
}

bool ReadIndices(const tinygltf::Model& m, int index, std::vector<uint32_t>& out) {
    if (index < 0 || index >= static_cast<int>(m.accessors.size()))
        return false;
    const auto& a = m.accessors[static_cast<size_t>(index)];
    const int size = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
    if (a.type != TINYGLTF_TYPE_SCALAR || (size != 1 && size != 2 && size != 4) || a.sparse.isSparse)
        return false;
    out.resize(a.count);
    // Returns before the view is looked at, because count - 1 below would wrap around for an empty
    // accessor.
    if (a.count == 0)
        return true;
    size_t stride = 0;
    // With elements to read, a missing view is a failure here, whereas ReadAccessor gives zeros
    // for it.
    if (!ViewBytes(m, a.bufferView, a.byteOffset, 0, &stride))
        return false;
    if (stride == 0)
        stride = static_cast<size_t>(size);
    const unsigned char* p =
        ViewBytes(m, a.bufferView, a.byteOffset, stride * (a.count - 1) + static_cast<size_t>(size), nullptr);
    if (!p)
        return false;
    // Narrow indices are widened without sign: a stored byte 255 gives 255.
    for (size_t i = 0; i < a.count; ++i, p += stride) {
        uint32_t v = 0;
        if (size == 1) {
            v = *p;
        } else if (size == 2) {
            uint16_t s;
            std::memcpy(&s, p, 2);
            v = s;
        } else {
            std::memcpy(&v, p, 4);
        }
        out[i] = v;
    }
    return true;
}

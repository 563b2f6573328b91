#include "platform/render/GltfModel.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#include <tiny_gltf.h>

#include "platform/engine/Log.h"
#include "platform/render/ImageFiles.h"

namespace {

bool DecodeForGltf(tinygltf::Image* image, const int, std::string* err, std::string*, int, int,
                   const unsigned char* bytes, int size, void*) {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    if (!DecodeImage(bytes, static_cast<size_t>(size), w, h, rgba)) {
        if (err)
            *err += "undecodable image '" + image->name + "'";
        // A broken texture leaves the model usable; it is drawn with the placeholder.
        image->width = image->height = 0;
        return true;
    }
    image->width = w;
    image->height = h;
    image->component = 4;
    image->bits = 8;
    image->pixel_type = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
    image->image = std::move(rgba);
    return true;
}

// The accessor, its buffer view and that view's buffer; false when an index is out of range.
bool AccessorParts(const tinygltf::Model& m, int index, const tinygltf::Accessor*& accessor,
                   const tinygltf::BufferView*& view, const std::vector<unsigned char>*& buffer) {
    if (index < 0 || index >= static_cast<int>(m.accessors.size()))
        return false;
    accessor = &m.accessors[static_cast<size_t>(index)];
    if (accessor->bufferView < 0 || accessor->bufferView >= static_cast<int>(m.bufferViews.size()))
        return false;
    view = &m.bufferViews[static_cast<size_t>(accessor->bufferView)];
    if (view->buffer < 0 || view->buffer >= static_cast<int>(m.buffers.size()))
        return false;
    buffer = &m.buffers[static_cast<size_t>(view->buffer)].data;
    return true;
}

// Reads accessor element i as up to four floats (normalised integers become 0..1).
bool ReadAccessor(const tinygltf::Model& m, int index, std::vector<Vector4>& out, int& components) {
    const tinygltf::Accessor* accessor = nullptr;
    const tinygltf::BufferView* bufferView = nullptr;
    const std::vector<unsigned char>* bytes = nullptr;
    if (!AccessorParts(m, index, accessor, bufferView, bytes))
        return false;
    const auto& a = *accessor;
    const auto& view = *bufferView;
    const auto& buffer = *bytes;
    components = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type));
    int componentSize = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
    if (components <= 0 || components > 4 || componentSize <= 0)
        return false;
    size_t stride = view.byteStride ? view.byteStride : static_cast<size_t>(components * componentSize);
    size_t start = view.byteOffset + a.byteOffset;
    size_t needed =
        a.count ? start + stride * (a.count - 1) + static_cast<size_t>(components * componentSize) : start;
    if (needed > buffer.size() || needed > view.byteOffset + view.byteLength)
        return false;
    out.resize(a.count);
    for (size_t i = 0; i < a.count; ++i) {
        const unsigned char* p = buffer.data() + start + stride * i;
        float v[4] = {0, 0, 0, 0};
        for (int c = 0; c < components; ++c) {
            const unsigned char* q = p + c * componentSize;
            switch (a.componentType) {
            case TINYGLTF_COMPONENT_TYPE_FLOAT:
                std::memcpy(&v[c], q, 4);
                break;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                v[c] = a.normalized ? *q / 255.0f : *q;
                break;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                uint16_t s;
                std::memcpy(&s, q, 2);
                v[c] = a.normalized ? s / 65535.0f : s;
                break;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
                uint32_t u;
                std::memcpy(&u, q, 4);
                v[c] = static_cast<float>(u);
                break;
            }
            default:
                return false;
            }
        }
        out[i] = {v[0], v[1], v[2], v[3]};
    }
    return true;
}

bool ReadIndices(const tinygltf::Model& m, int index, std::vector<uint32_t>& out) {
    const tinygltf::Accessor* accessor = nullptr;
    const tinygltf::BufferView* bufferView = nullptr;
    const std::vector<unsigned char>* bytes = nullptr;
    if (!AccessorParts(m, index, accessor, bufferView, bytes))
        return false;
    const auto& a = *accessor;
    const auto& view = *bufferView;
    const auto& buffer = *bytes;
    int size = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
    if (size != 1 && size != 2 && size != 4)
        return false;
    size_t stride = view.byteStride ? view.byteStride : static_cast<size_t>(size);
    size_t start = view.byteOffset + a.byteOffset;
    if (a.count && start + stride * (a.count - 1) + static_cast<size_t>(size) > buffer.size())
        return false;
    out.resize(a.count);
    for (size_t i = 0; i < a.count; ++i) {
        const unsigned char* p = buffer.data() + start + stride * i;
        uint32_t v = 0;
        if (size == 1)
            v = *p;
        if (size == 2) {
            uint16_t s;
            std::memcpy(&s, p, 2);
            v = s;
        }
        if (size == 4)
            std::memcpy(&v, p, 4);
        out[i] = v;
    }
    return true;
}

// glTF is right-handed; the engine is left-handed. Mirroring z converts both
// positions and rotations.
Vector3 Mirror(Vector3 v) {
    return {v.x, v.y, -v.z};
}
Quaternion Mirror(Quaternion q) {
    return {-q.x, -q.y, q.z, q.w};
}

Color ColorOf(const std::vector<double>& v, float alpha) {
    auto at = [&](size_t i, double fallback) { return static_cast<float>(i < v.size() ? v[i] : fallback); };
    return {at(0, 1), at(1, 1), at(2, 1), v.size() > 3 ? at(3, 1) : alpha};
}

void ConvertMesh(const tinygltf::Model& m, const tinygltf::Mesh& mesh, ModelMesh& out,
                 const std::string& name) {
    out.name = mesh.name;
    for (const auto& prim : mesh.primitives) {
        if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1)
            continue;
        auto pos = prim.attributes.find("POSITION");
        if (pos == prim.attributes.end())
            continue;
        ModelPrimitive p;
        p.material = prim.material;
        std::vector<Vector4> values;
        int components = 0;
        if (!ReadAccessor(m, pos->second, values, components) || components != 3) {
            Log::Warning("Model " + name + ": mesh '" + mesh.name + "' has unreadable positions");
            continue;
        }
        for (const auto& v : values)
            p.mesh.positions.push_back(Mirror(Vector3{v.x, v.y, v.z}));
        if (auto n = prim.attributes.find("NORMAL");
            n != prim.attributes.end() && ReadAccessor(m, n->second, values, components) && components == 3) {
            for (const auto& v : values)
                p.mesh.normals.push_back(Mirror(Vector3{v.x, v.y, v.z}));
        }
        if (auto t = prim.attributes.find("TEXCOORD_0");
            t != prim.attributes.end() && ReadAccessor(m, t->second, values, components) && components == 2) {
            for (const auto& v : values)
                p.mesh.uvs.push_back({v.x, v.y});
        }
        if (prim.indices >= 0) {
            if (!ReadIndices(m, prim.indices, p.mesh.indices)) {
                Log::Warning("Model " + name + ": mesh '" + mesh.name + "' has unreadable indices");
                continue;
            }
        } else {
            for (uint32_t i = 0; i < p.mesh.positions.size(); ++i)
                p.mesh.indices.push_back(i);
        }
        // Mirroring flips the winding; swap two corners to keep faces outward.
        for (size_t i = 0; i + 2 < p.mesh.indices.size(); i += 3)
            std::swap(p.mesh.indices[i + 1], p.mesh.indices[i + 2]);
        out.primitives.push_back(std::move(p));
    }
}

} // namespace

std::optional<ModelData> LoadGltfBinary(const uint8_t* data, size_t size, const std::string& name) {
    tinygltf::TinyGLTF loader;
    loader.SetImageLoader(DecodeForGltf, nullptr);
    tinygltf::Model m;
    std::string err, warn;
    if (!loader.LoadBinaryFromMemory(&m, &err, &warn, data, static_cast<unsigned>(size))) {
        Log::Error("Model " + name + " cannot be read: " + (err.empty() ? "not a glTF binary" : err));
        return std::nullopt;
    }
    ModelData out;
    for (const auto& image : m.images)
        out.images.push_back({image.width, image.height, image.image});
    for (const auto& mat : m.materials) {
        ModelMaterial mm;
        mm.name = mat.name;
        const auto& pbr = mat.pbrMetallicRoughness;
        mm.baseColor = ColorOf(pbr.baseColorFactor, 1);
        if (pbr.baseColorTexture.index >= 0 &&
            pbr.baseColorTexture.index < static_cast<int>(m.textures.size())) {
            mm.baseTexture = m.textures[static_cast<size_t>(pbr.baseColorTexture.index)].source;
        }
        mm.emission = ColorOf(mat.emissiveFactor, 1);
        if (mat.emissiveFactor.empty())
            mm.emission = Color::Black();
        mm.alphaMode = mat.alphaMode == "BLEND"  ? ModelAlphaMode::Blend
                       : mat.alphaMode == "MASK" ? ModelAlphaMode::Mask
                                                 : ModelAlphaMode::Opaque;
        mm.alphaCutoff = static_cast<float>(mat.alphaCutoff);
        out.materials.push_back(mm);
    }
    out.meshes.resize(m.meshes.size());
    for (size_t i = 0; i < m.meshes.size(); ++i)
        ConvertMesh(m, m.meshes[i], out.meshes[i], name);
    out.nodes.resize(m.nodes.size());
    for (size_t i = 0; i < m.nodes.size(); ++i) {
        const auto& n = m.nodes[i];
        ModelNode& node = out.nodes[i];
        node.name = n.name.empty() ? "node" + std::to_string(i) : n.name;
        node.mesh = n.mesh >= 0 && n.mesh < static_cast<int>(m.meshes.size()) ? n.mesh : -1;
        if (n.matrix.size() == 16) {
            Matrix4x4 matrix;
            for (int k = 0; k < 16; ++k)
                matrix.m[k] = static_cast<float>(n.matrix[static_cast<size_t>(k)]);
            Vector3 s{Vector3{matrix.m[0], matrix.m[1], matrix.m[2]}.Magnitude(),
                      Vector3{matrix.m[4], matrix.m[5], matrix.m[6]}.Magnitude(),
                      Vector3{matrix.m[8], matrix.m[9], matrix.m[10]}.Magnitude()};
            node.position = Mirror(matrix.GetPosition());
            node.rotation = Mirror(matrix.Rotation());
            node.scale = s;
        } else {
            if (n.translation.size() == 3) {
                node.position =
                    Mirror(Vector3{static_cast<float>(n.translation[0]), static_cast<float>(n.translation[1]),
                                   static_cast<float>(n.translation[2])});
            }
            if (n.rotation.size() == 4) {
                node.rotation =
                    Mirror(Quaternion{static_cast<float>(n.rotation[0]), static_cast<float>(n.rotation[1]),
                                      static_cast<float>(n.rotation[2]), static_cast<float>(n.rotation[3])});
            }
            if (n.scale.size() == 3) {
                node.scale = {static_cast<float>(n.scale[0]), static_cast<float>(n.scale[1]),
                              static_cast<float>(n.scale[2])};
            }
        }
        for (int child : n.children) {
            if (child < 0 || child >= static_cast<int>(m.nodes.size()) ||
                out.nodes[static_cast<size_t>(child)].parent >= 0 || child == static_cast<int>(i)) {
                continue; // a broken hierarchy must not make a cycle
            }
            node.children.push_back(child);
            out.nodes[static_cast<size_t>(child)].parent = static_cast<int>(i);
        }
    }
    for (size_t i = 0; i < out.nodes.size(); ++i) {
        if (out.nodes[i].parent < 0)
            out.roots.push_back(static_cast<int>(i));
    }
    for (const auto& anim : m.animations) {
        ModelAnimation ma;
        ma.name = anim.name;
        for (const auto& ch : anim.channels) {
            if (ch.sampler < 0 || ch.sampler >= static_cast<int>(anim.samplers.size()))
                continue;
            if (ch.target_node < 0 || ch.target_node >= static_cast<int>(out.nodes.size()))
                continue;
            ModelChannel mc;
            mc.node = ch.target_node;
            if (ch.target_path == "translation")
                mc.path = ModelChannelPath::Translation;
            else if (ch.target_path == "rotation")
                mc.path = ModelChannelPath::Rotation;
            else if (ch.target_path == "scale")
                mc.path = ModelChannelPath::Scale;
            else
                continue;
            const auto& sampler = anim.samplers[static_cast<size_t>(ch.sampler)];
            mc.step = sampler.interpolation == "STEP";
            std::vector<Vector4> times;
            int components = 0;
            if (!ReadAccessor(m, sampler.input, times, components) || components != 1)
                continue;
            if (!ReadAccessor(m, sampler.output, mc.values, components))
                continue;
            // Cubic splines carry tangents around each value; the middle one is the value.
            if (sampler.interpolation == "CUBICSPLINE" && mc.values.size() == times.size() * 3) {
                std::vector<Vector4> values;
                for (size_t k = 0; k < times.size(); ++k)
                    values.push_back(mc.values[k * 3 + 1]);
                mc.values = std::move(values);
            }
            if (mc.values.size() != times.size() || times.empty())
                continue;
            for (const auto& t : times)
                mc.times.push_back(t.x);
            for (auto& v : mc.values) {
                if (mc.path == ModelChannelPath::Rotation)
                    v = {-v.x, -v.y, v.z, v.w};
                if (mc.path == ModelChannelPath::Translation)
                    v.z = -v.z;
            }
            ma.duration = std::max(ma.duration, mc.times.back());
            ma.channels.push_back(std::move(mc));
        }
        out.animations.push_back(std::move(ma));
    }
    return out;
}

std::optional<ModelData> LoadGltfFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        Log::Error("Model not found: " + path);
        return std::nullopt;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return LoadGltfBinary(bytes.data(), bytes.size(), path);
}

Vector4 SampleChannel(const ModelChannel& channel, float time) {
    const auto& t = channel.times;
    if (t.empty())
        return {};
    if (time <= t.front())
        return channel.values.front();
    if (time >= t.back())
        return channel.values.back();
    size_t k = static_cast<size_t>(std::upper_bound(t.begin(), t.end(), time) - t.begin());
    const Vector4& a = channel.values[k - 1];
    const Vector4& b = channel.values[k];
    if (channel.step)
        return a;
    float f = (time - t[k - 1]) / (t[k] - t[k - 1]);
    if (channel.path == ModelChannelPath::Rotation) {
        Quaternion q = Quaternion::Slerp({a.x, a.y, a.z, a.w}, {b.x, b.y, b.z, b.w}, f);
        return {q.x, q.y, q.z, q.w};
    }
    return {a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.z + (b.z - a.z) * f, a.w + (b.w - a.w) * f};
}

/*
 * Turns glTF files, bytes or text into ModelData, and also generates tangents and samples
 * animation channels. The loading functions end in LoadGltfBytes or LoadGltfText, which check any
 * Draco data, parse with tinygltf while encoded images are only set aside, and hand the result to
 * Finish. Finish refuses unsupported required extensions, decodes meshopt views and then the
 * images, and last runs Converter, which relies on both being decoded. Converter changes
 * handedness in vertices, nodes, skins and animation keys alike, so a change to one must be
 * matched in the others. What can be left out is listed in `ignored`; what spoils the model gives
 * nullopt.
 */
#include "platform/render/GltfModel.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <system_error>
#include <thread>

#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_ENABLE_DRACO
#include <tiny_gltf.h>

#include "platform/engine/Log.h"
#include "platform/render/GlbMeshoptCompression.h"
#include "platform/render/GltfAccessor.h"
#include "platform/render/GltfDracoCheck.h"
#include "platform/render/GltfMeshopt.h"
#include "platform/render/ImageFiles.h"

namespace {

// What this loader reads; a file that requires anything else is refused.
const std::set<std::string> kSupportedExtensions = {
    "KHR_mesh_quantization",   "KHR_texture_transform", "KHR_materials_emissive_strength",
    "KHR_materials_unlit",     "KHR_lights_punctual",   "KHR_draco_mesh_compression",
    "EXT_meshopt_compression", "EXT_texture_webp",
};

// Has the shape of a tinygltf image callback but is called by DecodeSetAside, on several threads
// at once, so it writes only to the image it is given. A failure also returns true and is marked
// by a size of 0 by 0, which Convert looks for.
bool DecodeForGltf(tinygltf::Image* image, const int, std::string*, std::string*, int, int,
                   const unsigned char* bytes, int size, void*) {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    // A broken texture leaves the model usable; it is drawn with the placeholder.
    if (!DecodeImage(bytes, static_cast<size_t>(size), w, h, rgba)) {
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

// A model's images as the parser meets them, decoded once it is done on several threads at once:
// decoding is most of a textured model's load time.
struct SetAsideImages {
    std::vector<std::pair<int, std::vector<unsigned char>>> encoded;
};

// Stands in for decoding while the parser runs. The bytes are copied because they are used after
// the parser has returned, and the index is kept rather than the image's address, which may change
// as the model's list grows. A negative size counts as empty.
bool SetAsideForGltf(tinygltf::Image*, const int index, std::string*, std::string*, int, int,
                     const unsigned char* bytes, int size, void* user) {
    static_cast<SetAsideImages*>(user)->encoded.emplace_back(
        index, std::vector<unsigned char>(bytes, bytes + std::max(size, 0)));
    return true;
}

constexpr size_t kEncodedBytesPerThread = 256 * 1024;

// Decodes the images on this thread and some helpers. Each takes the next entry from a shared
// counter, so an entry is decoded once whatever the number of threads. The model's image list must
// keep its size meanwhile.
void DecodeSetAside(tinygltf::Model& m, SetAsideImages& images) {
    auto& encoded = images.encoded;
    std::atomic<size_t> next{0};
    auto work = [&] {
        // The increment hands out each number once; a thread stops when its number is past the
        // end.
        for (size_t i = next++; i < encoded.size(); i = next++) {
            auto& [index, bytes] = encoded[i];
            if (index >= 0 && static_cast<size_t>(index) < m.images.size())
                DecodeForGltf(&m.images[static_cast<size_t>(index)], index, nullptr, nullptr, 0, 0,
                              bytes.data(), static_cast<int>(bytes.size()), nullptr);
            // Swapping with an empty vector gives the memory back at once, where clear() would
            // keep the capacity. Only the thread that drew this entry touches it.
            std::vector<unsigned char>().swap(bytes);
        }
    };
    // A thread costs more than a small picture takes to decode: one more per so many encoded bytes.
    size_t bytes = 0;
    // Summed before any thread starts, since the workers empty these vectors as they go.
    for (const auto& image : encoded)
        bytes += image.second.size();
    // 600 KiB in five images gives 1 + 2 = 3 threads if the processor has that many.
    // hardware_concurrency may report 0, hence the lower bound of one. Without images the result
    // is 0, no helper starts, and the call to work below finds nothing to do.
    const size_t threads = std::min({encoded.size(), 1 + bytes / kEncodedBytesPerThread,
                                     static_cast<size_t>(std::max(1u, std::thread::hardware_concurrency()))});
    std::vector<std::thread> workers;
    // Caught here so that the threads already started are still joined: destroying a joinable
    // thread ends the program, and the workers use this function's locals.
    try {
        for (size_t t = 1; t < threads; ++t)
            workers.emplace_back(work);
    } catch (const std::system_error&) {
        // No more threads to be had: this one decodes what the others do not take.
    }
    // The calling thread takes entries too, so the images get decoded even when no helper could be
    // started.
    work();
    for (std::thread& worker : workers)
        worker.join();
}

// External files of a .gltf: only inside its own folder, and none for a model without one.
struct FileAccess {
    std::string folder;
};

bool InsideFolder(const std::string& folder, const std::string& path) {
    if (folder.empty())
        return false;
    std::error_code ec;
    auto base = std::filesystem::weakly_canonical(folder, ec);
    auto full = std::filesystem::weakly_canonical(path, ec);
    if (ec)
        return false;
    auto rel = full.lexically_relative(base);
    return !rel.empty() && *rel.begin() != "..";
}

// `user` is the FileAccess given to the loader. A file outside the folder is reported as not
// existing, so the parser's search passes over it.
bool FileExistsInside(const std::string& path, void* user) {
    return InsideFolder(static_cast<FileAccess*>(user)->folder, path) && std::filesystem::exists(path);
}
// File names are taken literally: nothing such as a home directory or an environment variable is
// filled in.
std::string ExpandNothing(const std::string& path, void*) {
    return path;
}
// Checks the folder itself rather than counting on FileExistsInside having run, as
// ReadBufferAsParser also calls it directly. Errors are appended to `err`, which may be null. An
// empty file is a successful read of no bytes.
bool ReadInside(std::vector<unsigned char>* out, std::string* err, const std::string& path, void* user) {
    if (!InsideFolder(static_cast<FileAccess*>(user)->folder, path)) {
        if (err)
            *err += "the file '" + path + "' is outside the model's folder";
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        if (err)
            *err += "missing file '" + path + "'";
        return false;
    }
    out->assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return true;
}
// The set of callbacks has a place for a writer; loading has nothing to write, so each attempt
// fails.
bool WriteNothing(std::string*, const std::string&, const std::vector<unsigned char>&, void*) {
    return false;
}

// glTF is right-handed; the engine is left-handed. Mirroring z converts both
// positions and rotations.
Vector3 Mirror(Vector3 v) {
    return {v.x, v.y, -v.z};
}
// A mirror in z reverses turns about x and y and leaves turns about z alone. A quarter turn about
// x, (0.707, 0, 0, 0.707), becomes (-0.707, 0, 0, 0.707).
Quaternion Mirror(Quaternion q) {
    return {-q.x, -q.y, q.z, q.w};
}
// S * M * S with S the z mirror: entries with exactly one index 2 change sign.
Matrix4x4 Mirror(Matrix4x4 m) {
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            // Entry (2, 3), the z translation, changes sign, while (2, 2) is touched by both
            // mirrors and stays.
            if ((row == 2) != (col == 2))
                m(row, col) = -m(row, col);
        }
    }
    return m;
}

// Components the file leaves out come from the fallback, so a light's three-number colour takes
// the fallback's alpha.
Color ColorOf(const std::vector<double>& v, Color fallback) {
    auto at = [&](size_t i, float f) { return i < v.size() ? static_cast<float>(v[i]) : f; };
    return {at(0, fallback.r), at(1, fallback.g), at(2, fallback.b), at(3, fallback.a)};
}

// Also covers an absent key, for which tinygltf's Get returns a value that is not a number.
double Number(const tinygltf::Value& v, double fallback) {
    return v.IsNumber() ? v.GetNumberAsDouble() : fallback;
}

// Builds a ModelData from a parsed model whose views and images are already decoded. Images,
// materials, meshes, nodes and skins keep the file's numbering, with an entry even for what could
// not be read, because they refer to each other by index. It is for one use: Convert moves the
// pixels out of the model and the result out of the converter. The model must outlive it.
class Converter {
  public:
    // Takes the decoded pixels out of `m` rather than copying them.
    Converter(tinygltf::Model& m, std::string name) : m_(m), name_(std::move(name)) {}

    // The order matters. Materials come before meshes because ConvertMesh looks at a material's
    // normal map to decide on tangents. Folding needs both the nodes and the vertex positions it
    // rewrites. Skins and animations check their node numbers against the converted nodes.
    ModelData Convert() {
        for (const auto& ext : m_.extensionsUsed) {
            if (!kSupportedExtensions.contains(ext))
                Ignore("the extension " + ext);
        }
        for (auto& image : m_.images) {
            // Tested before the pixels are moved out below. The image keeps its place in the list
            // at size 0 by 0, so later image numbers still fit.
            if (image.image.empty() && (image.width == 0 || image.height == 0))
                Ignore("undecodable image '" + (image.name.empty() ? image.uri : image.name) + "'");
            out_.images.push_back({image.width, image.height, std::move(image.image)});
        }
        for (const auto& mat : m_.materials)
            out_.materials.push_back(ConvertMaterial(mat));
        // Sized up front, so a mesh whose primitives are all dropped still has its entry.
        out_.meshes.resize(m_.meshes.size());
        for (size_t i = 0; i < m_.meshes.size(); ++i)
            ConvertMesh(m_.meshes[i], out_.meshes[i]);
        ConvertNodes();
        FoldDequantizingNodes();
        ConvertSkins();
        for (const auto& anim : m_.animations)
            ConvertAnimation(anim);
        if (!m_.cameras.empty())
            Ignore("cameras");
        // A member is not moved from by a plain return, so without std::move all the vertex and
        // pixel data would be copied.
        return std::move(out_);
    }

  private:
    // Each distinct text is recorded and logged once, however many primitives or materials cause
    // it.
    void Ignore(const std::string& what) {
        if (std::find(out_.ignored.begin(), out_.ignored.end(), what) != out_.ignored.end())
            return;
        out_.ignored.push_back(what);
        Log::Warning("Model " + name_ + " ignores " + what);
    }

    // Resolves a texture to its image, sampler, coordinate set and transform. A number outside the
    // texture list, such as the -1 of a material without that texture, gives a default reference.
    ModelTextureRef TextureRef(int textureIndex, int texCoord, const tinygltf::ExtensionMap& extensions) {
        ModelTextureRef ref;
        if (textureIndex < 0 || textureIndex >= static_cast<int>(m_.textures.size()))
            return ref;
        const auto& texture = m_.textures[static_cast<size_t>(textureIndex)];
        ref.image = texture.source;
        // The WebP image takes precedence over the texture's ordinary source, which files may give
        // as a fallback for readers without the extension.
        if (auto webp = texture.extensions.find("EXT_texture_webp"); webp != texture.extensions.end()) {
            const auto& source = webp->second.Get("source");
            if (source.IsInt())
                ref.image = source.GetNumberAsInt();
        }
        if (ref.image >= static_cast<int>(m_.images.size()))
            ref.image = -1;
        // A texture without a usable sampler goes through SamplerOf with an empty one, so the
        // defaults for unset filters are decided in one place.
        if (texture.sampler >= 0 && texture.sampler < static_cast<int>(m_.samplers.size()))
            ref.sampler = SamplerOf(m_.samplers[static_cast<size_t>(texture.sampler)]);
        else
            ref.sampler = SamplerOf(tinygltf::Sampler{});
        ref.texCoord = texCoord;
        if (auto t = extensions.find("KHR_texture_transform"); t != extensions.end()) {
            const auto& v = t->second;
            // An offset or scale that is not an array of two is passed over and the reference
            // keeps its default.
            if (v.Get("offset").IsArray() && v.Get("offset").ArrayLen() == 2)
                ref.offset = {static_cast<float>(Number(v.Get("offset").Get(0), 0)),
                              static_cast<float>(Number(v.Get("offset").Get(1), 0))};
            if (v.Get("scale").IsArray() && v.Get("scale").ArrayLen() == 2)
                ref.scale = {static_cast<float>(Number(v.Get("scale").Get(0), 1)),
                             static_cast<float>(Number(v.Get("scale").Get(1), 1))};
            ref.rotation = static_cast<float>(Number(v.Get("rotation"), 0));
            // The transform may name its own coordinate set, which replaces the texture's. This
            // has to come before the limit below, so that the replacement is checked too.
            if (v.Get("texCoord").IsInt())
                ref.texCoord = v.Get("texCoord").GetNumberAsInt();
        }
        // ConvertMesh reads only sets 0 and 1, so a texture on set 2 is drawn with set 0 and the
        // loss is noted.
        if (ref.texCoord > 1) {
            Ignore("texture coordinate set " + std::to_string(ref.texCoord));
            ref.texCoord = 0;
        }
        return ref;
    }

  public:
    // Translates the file's GL sampler numbers. Unknown or unset wrap modes become Repeat, and any
    // magnification filter but nearest becomes bilinear.
    static TextureSampler SamplerOf(const tinygltf::Sampler& s) {
        TextureSampler out;
        auto wrap = [](int mode) {
            return mode == TINYGLTF_TEXTURE_WRAP_CLAMP_TO_EDGE     ? TextureWrapMode::Clamp
                   : mode == TINYGLTF_TEXTURE_WRAP_MIRRORED_REPEAT ? TextureWrapMode::Mirror
                                                                   : TextureWrapMode::Repeat;
        };
        out.wrapU = wrap(s.wrapS);
        out.wrapV = wrap(s.wrapT);
        out.magFilter =
            s.magFilter == TINYGLTF_TEXTURE_FILTER_NEAREST ? FilterMode::Point : FilterMode::Bilinear;
        // In a GL name the first word filters within a mip level and the word after MIPMAP between
        // levels. NEAREST_MIPMAP_LINEAR therefore gives Point in the third place and Bilinear in
        // the last. The two cases without MIPMAP leave the mip fields at their defaults.
        switch (s.minFilter) {
        case TINYGLTF_TEXTURE_FILTER_NEAREST:
            out.minFilter = FilterMode::Point;
            break;
        case TINYGLTF_TEXTURE_FILTER_LINEAR:
            out.minFilter = FilterMode::Bilinear;
            break;
        case TINYGLTF_TEXTURE_FILTER_NEAREST_MIPMAP_NEAREST:
            // The new value is complete before it is assigned, so the wrap modes and magnification
            // filter set above carry over, here and in the cases below.
            out = {out.wrapU, out.wrapV, FilterMode::Point, out.magFilter, true, FilterMode::Point};
            break;
        case TINYGLTF_TEXTURE_FILTER_LINEAR_MIPMAP_NEAREST:
            out = {out.wrapU, out.wrapV, FilterMode::Bilinear, out.magFilter, true, FilterMode::Point};
            break;
        case TINYGLTF_TEXTURE_FILTER_NEAREST_MIPMAP_LINEAR:
            out = {out.wrapU, out.wrapV, FilterMode::Point, out.magFilter, true, FilterMode::Bilinear};
            break;
        default: // LINEAR_MIPMAP_LINEAR, and the best choice where the file leaves it open
            out = {out.wrapU, out.wrapV, FilterMode::Bilinear, out.magFilter, true, FilterMode::Bilinear};
            break;
        }
        return out;
    }

  private:
    // Copies the factors and resolves the textures of one material. The image numbers it stores
    // are checked against the model's list by TextureRef.
    ModelMaterial ConvertMaterial(const tinygltf::Material& mat) {
        ModelMaterial mm;
        mm.name = mat.name;
        const auto& pbr = mat.pbrMetallicRoughness;
        mm.baseColor = ColorOf(pbr.baseColorFactor, Color::White());
        mm.baseTexture = TextureRef(pbr.baseColorTexture.index, pbr.baseColorTexture.texCoord,
                                    pbr.baseColorTexture.extensions);
        mm.metallic = static_cast<float>(pbr.metallicFactor);
        mm.roughness = static_cast<float>(pbr.roughnessFactor);
        mm.metallicRoughnessTexture =
            TextureRef(pbr.metallicRoughnessTexture.index, pbr.metallicRoughnessTexture.texCoord,
                       pbr.metallicRoughnessTexture.extensions);
        mm.normalTexture =
            TextureRef(mat.normalTexture.index, mat.normalTexture.texCoord, mat.normalTexture.extensions);
        mm.normalScale = static_cast<float>(mat.normalTexture.scale);
        mm.occlusionTexture = TextureRef(mat.occlusionTexture.index, mat.occlusionTexture.texCoord,
                                         mat.occlusionTexture.extensions);
        mm.occlusionStrength = static_cast<float>(mat.occlusionTexture.strength);
        mm.emission =
            mat.emissiveFactor.empty() ? Color::Black() : ColorOf(mat.emissiveFactor, Color::Black());
        // Emission has no alpha in the file, so it is fixed at 1 whatever ColorOf made of the
        // missing component.
        mm.emission.a = 1;
        mm.emissiveTexture = TextureRef(mat.emissiveTexture.index, mat.emissiveTexture.texCoord,
                                        mat.emissiveTexture.extensions);
        if (auto s = mat.extensions.find("KHR_materials_emissive_strength"); s != mat.extensions.end())
            mm.emissiveStrength = static_cast<float>(Number(s->second.Get("emissiveStrength"), 1));
        // The presence of the extension is the whole message; its contents are not read.
        mm.unlit = mat.extensions.contains("KHR_materials_unlit");
        // An unknown mode falls back to opaque.
        mm.alphaMode = mat.alphaMode == "BLEND"  ? ModelAlphaMode::Blend
                       : mat.alphaMode == "MASK" ? ModelAlphaMode::Mask
                                                 : ModelAlphaMode::Opaque;
        mm.alphaCutoff = static_cast<float>(mat.alphaCutoff);
        mm.doubleSided = mat.doubleSided;
        // A material extension this loader cannot read is noted and the material is kept without
        // it.
        for (const auto& [ext, value] : mat.extensions) {
            if (!kSupportedExtensions.contains(ext))
                Ignore("the material extension " + ext);
        }
        return mm;
    }

    template <class T, class Make>
    bool Attribute(const tinygltf::Primitive& prim, const char* attribute, int minComponents,
                   int maxComponents, size_t count, std::vector<T>& out, Make make) {
        // Reads one vertex attribute and passes each element through `make`. True means `out`
        // holds exactly `count` entries; the count must equal the number of positions because the
        // vertex arrays are read in parallel. An absent attribute returns false silently, while
        // one of the wrong width or length is noted and leaves `out` as it was.
        auto it = prim.attributes.find(attribute);
        if (it == prim.attributes.end())
            return false;
        AccessorValues values;
        if (!ReadAccessor(m_, it->second, values) || values.components < minComponents ||
            values.components > maxComponents || values.count != count) {
            Ignore(std::string("unreadable ") + attribute + " data");
            return false;
        }
        out.clear();
        out.reserve(count);
        for (size_t i = 0; i < count; ++i)
            out.push_back(make(values.At(i)));
        return true;
    }

    // Indices of the primitive as a triangle list.
    bool Triangles(const tinygltf::Primitive& prim, size_t vertices, std::vector<uint32_t>& out) {
        std::vector<uint32_t> raw;
        // Without an index accessor the vertices are taken in order, as 0, 1, 2 and so on.
        if (prim.indices >= 0) {
            if (!ReadIndices(m_, prim.indices, raw))
                return false;
        } else {
            raw.resize(vertices);
            for (uint32_t i = 0; i < vertices; ++i)
                raw[i] = i;
        }
        // A negative mode means the file gives none, for which glTF prescribes triangles.
        int mode = prim.mode < 0 ? TINYGLTF_MODE_TRIANGLES : prim.mode;
        out.clear();
        if (mode == TINYGLTF_MODE_TRIANGLES) {
            out = std::move(raw);
        } else if (mode == TINYGLTF_MODE_TRIANGLE_STRIP) {
            // Each odd triangle has two corners swapped, so that all face the same way: the strip
            // 0 1 2 3 gives (0, 1, 2) and (2, 1, 3). Writing i + 2 < size rather than subtracting
            // keeps short lists from wrapping below zero.
            for (size_t i = 0; i + 2 < raw.size(); ++i) {
                if (i % 2 == 0)
                    out.insert(out.end(), {raw[i], raw[i + 1], raw[i + 2]});
                else
                    out.insert(out.end(), {raw[i + 1], raw[i], raw[i + 2]});
            }
        } else if (mode == TINYGLTF_MODE_TRIANGLE_FAN) {
            // All triangles share the first corner: 0 1 2 3 gives (0, 1, 2) and (0, 2, 3).
            for (size_t i = 1; i + 1 < raw.size(); ++i)
                out.insert(out.end(), {raw[0], raw[i], raw[i + 1]});
        } else {
            Ignore("points and lines");
            return false;
        }
        // Leftover indices that make no whole triangle are dropped, so 7 become 6. The winding
        // swap in ConvertMesh steps by three.
        out.resize(out.size() - out.size() % 3);
        return true;
    }

    // Converts the primitives that can be read. One without positions, or with unreadable
    // positions or indices, is skipped, so the result may hold fewer primitives than the file.
    void ConvertMesh(const tinygltf::Mesh& mesh, ModelMesh& out) {
        out.name = mesh.name;
        for (double w : mesh.weights)
            out.weights.push_back(static_cast<float>(w));
        for (const auto& prim : mesh.primitives) {
            auto pos = prim.attributes.find("POSITION");
            if (pos == prim.attributes.end())
                continue;
            ModelPrimitive p;
            p.material = prim.material;
            AccessorValues positions;
            if (!ReadAccessor(m_, pos->second, positions) || positions.components != 3) {
                Log::Warning("Model " + name_ + ": mesh '" + mesh.name + "' has unreadable positions");
                continue;
            }
            // The number of positions is the vertex count that the other attributes and the morph
            // targets are measured against.
            const size_t n = positions.count;
            MeshArrays& a = p.mesh;
            for (size_t i = 0; i < n; ++i)
                a.positions.push_back(Mirror(positions.At(i).ToVector3()));
            auto v3 = [](Vector4 v) { return Mirror(v.ToVector3()); };
            Attribute(prim, "NORMAL", 3, 3, n, a.normals, v3);
            // The w sign tells on which side of normal and tangent the bitangent lies. Mirroring
            // reverses a cross product, so w must change sign with z or normal maps would look
            // inverted.
            Attribute(prim, "TANGENT", 4, 4, n, a.tangents, [](Vector4 v) {
                return Vector4{v.x, v.y, -v.z, -v.w};
            });
            auto uv = [](Vector4 v) { return Vector2{v.x, v.y}; };
            Attribute(prim, "TEXCOORD_0", 2, 2, n, a.uvs, uv);
            Attribute(prim, "TEXCOORD_1", 2, 2, n, a.uvs2, uv);
            Attribute(prim, "COLOR_0", 3, 4, n, a.colors, [&](Vector4 v) {
                return Color{v.x, v.y, v.z, v.w};
            });
            // Colours are present only after ReadAccessor has accepted this accessor number, which
            // is why the subscript below needs no check of its own.
            if (auto c = prim.attributes.find("COLOR_0"); c != prim.attributes.end() && !a.colors.empty()) {
                // Three-component colours are opaque.
                if (m_.accessors[static_cast<size_t>(c->second)].type == TINYGLTF_TYPE_VEC3) {
                    for (Color& col : a.colors)
                        col.a = 1;
                }
            }
            // Weights are read only when there are joints, and the pair is dropped below if one is
            // missing, so a vertex has both or neither.
            if (Attribute(prim, "JOINTS_0", 4, 4, n, a.joints, [](Vector4 v) { return v; }))
                Attribute(prim, "WEIGHTS_0", 4, 4, n, a.weights, [](Vector4 v) { return v; });
            if (a.joints.size() != a.weights.size()) {
                a.joints.clear();
                a.weights.clear();
            }
            // Reports what the reads above passed over. The 9 and 6 below are the lengths of
            // "TEXCOORD_" and "COLOR_", so TEXCOORD_2 is noted as set 2.
            for (const auto& [attribute, index] : prim.attributes) {
                if (attribute == "JOINTS_1" || attribute == "WEIGHTS_1")
                    Ignore("more than four joint influences");
                else if (attribute.rfind("TEXCOORD_", 0) == 0 && attribute != "TEXCOORD_0" &&
                         attribute != "TEXCOORD_1")
                    Ignore("texture coordinate set " + attribute.substr(9));
                else if (attribute.rfind("COLOR_", 0) == 0 && attribute != "COLOR_0")
                    Ignore("vertex colour set " + attribute.substr(6));
            }
            if (!Triangles(prim, n, a.indices)) {
                Log::Warning("Model " + name_ + ": mesh '" + mesh.name + "' has unreadable indices");
                continue;
            }
            // Mirroring flips the winding; swap two corners to keep faces outward.
            for (size_t i = 0; i + 2 < a.indices.size(); i += 3)
                std::swap(a.indices[i + 1], a.indices[i + 2]);
            for (const auto& target : prim.targets) {
                ModelMorphTarget t;
                // Morph targets are offsets from the base vertices, so they are mirrored in the
                // same way.
                if (auto tp = target.find("POSITION"); tp != target.end()) {
                    AccessorValues values;
                    if (ReadAccessor(m_, tp->second, values) && values.components == 3 && values.count == n) {
                        for (size_t i = 0; i < n; ++i)
                            t.positions.push_back(Mirror(values.At(i).ToVector3()));
                    }
                }
                if (auto tn = target.find("NORMAL"); tn != target.end()) {
                    AccessorValues values;
                    if (ReadAccessor(m_, tn->second, values) && values.components == 3 && values.count == n) {
                        for (size_t i = 0; i < n; ++i)
                            t.normals.push_back(Mirror(values.At(i).ToVector3()));
                    }
                }
                if (target.contains("TANGENT"))
                    Ignore("morphed tangents");
                // A target without usable positions becomes one that moves nothing. It keeps its
                // place, because weights address targets by their order.
                if (t.positions.empty())
                    t.positions.assign(n, Vector3{0, 0, 0});
                p.targets.push_back(std::move(t));
            }
            // Needs the materials converted already. The file's material number is stored
            // unchecked in the primitive, so its range is tested here before use.
            bool normalMapped = p.material >= 0 && p.material < static_cast<int>(out_.materials.size()) &&
                                out_.materials[static_cast<size_t>(p.material)].normalTexture.image >= 0;
            // Tangents from the file are kept. Generation comes after mirroring and the winding
            // swap, so its results are in engine space and need no mirroring.
            if (normalMapped && a.tangents.empty() && !a.normals.empty()) {
                const int set = out_.materials[static_cast<size_t>(p.material)].normalTexture.texCoord;
                // GenerateTangents looks at `uvs` only, so the set the normal map uses is put in
                // that place. If the mesh lacks that set, the result is empty.
                MeshArrays forTangents{a.positions, a.normals, set == 1 ? a.uvs2 : a.uvs, a.indices};
                a.tangents = GenerateTangents(forTangents);
            }
            out.primitives.push_back(std::move(p));
        }
    }

    // Converts names, placement, lights and the hierarchy, then picks the top nodes to show.
    void ConvertNodes() {
        const size_t count = m_.nodes.size();
        // All nodes must exist before the loop, because a node sets the parent of children that
        // may come later in the list. The references taken below also rely on the list not
        // growing.
        out_.nodes.resize(count);
        size_t lights = 0;
        for (size_t i = 0; i < count; ++i) {
            const auto& n = m_.nodes[i];
            ModelNode& node = out_.nodes[i];
            // Nodes without a name get one from their number, such as node3.
            node.name = n.name.empty() ? "node" + std::to_string(i) : n.name;
            node.mesh = n.mesh >= 0 && n.mesh < static_cast<int>(m_.meshes.size()) ? n.mesh : -1;
            node.skin = n.skin >= 0 && n.skin < static_cast<int>(m_.skins.size()) ? n.skin : -1;
            // A full matrix is taken in preference to separate translation, rotation and scale. It
            // is stored column by column, so elements 0 to 2 are the first axis, 4 to 6 the second
            // and 8 to 10 the third.
            if (n.matrix.size() == 16) {
                Matrix4x4 matrix;
                for (int k = 0; k < 16; ++k)
                    matrix.m[k] = static_cast<float>(n.matrix[static_cast<size_t>(k)]);
                Vector3 c0{matrix.m[0], matrix.m[1], matrix.m[2]}, c1{matrix.m[4], matrix.m[5], matrix.m[6]},
                    c2{matrix.m[8], matrix.m[9], matrix.m[10]};
                // The length of each axis is its scale. Axes (2, 0, 0), (0, 3, 0), (0, 0, 1) give
                // a scale of (2, 3, 1) and no rotation.
                Vector3 s{c0.Magnitude(), c1.Magnitude(), c2.Magnitude()};
                // A mirroring matrix: one negative scale, so that the rest is a rotation.
                if (Vector3::Dot(Vector3::Cross(c0, c1), c2) < 0)
                    s.x = -s.x;
                Matrix4x4 rotation = Matrix4x4::Identity();
                // Dividing each axis by its scale leaves the rotation. For a mirrored first axis
                // (-2, 0, 0) the scale is -2 and the axis becomes (1, 0, 0). An axis of zero
                // length stays zero instead of dividing by zero.
                for (int k = 0; k < 3; ++k) {
                    float d = k == 0 ? s.x : k == 1 ? s.y : s.z;
                    for (int r = 0; r < 3; ++r)
                        rotation.m[k * 4 + r] = d != 0 ? matrix.m[k * 4 + r] / d : 0;
                }
                node.position = Mirror(matrix.GetPosition());
                node.rotation = Mirror(rotation.Rotation());
                // Scale needs no mirroring: changing the sign of z before and after a scaling
                // along the axes cancels out.
                node.scale = s;
            } else {
                auto f = [](double d) { return static_cast<float>(d); };
                // Parts the file leaves out, or gives with the wrong length, keep the ModelNode
                // defaults.
                if (n.translation.size() == 3)
                    node.position =
                        Mirror(Vector3{f(n.translation[0]), f(n.translation[1]), f(n.translation[2])});
                if (n.rotation.size() == 4)
                    node.rotation = Mirror(
                        Quaternion{f(n.rotation[0]), f(n.rotation[1]), f(n.rotation[2]), f(n.rotation[3])});
                if (n.scale.size() == 3)
                    node.scale = {f(n.scale[0]), f(n.scale[1]), f(n.scale[2])};
            }
            if (auto l = n.extensions.find("KHR_lights_punctual"); l != n.extensions.end()) {
                const auto& index = l->second.Get("light");
                // The extension holds only a number into the model's light list; one out of range
                // leaves the node without a light.
                if (index.IsInt() && index.GetNumberAsInt() >= 0 &&
                    index.GetNumberAsInt() < static_cast<int>(m_.lights.size())) {
                    const auto& light = m_.lights[static_cast<size_t>(index.GetNumberAsInt())];
                    ModelLight ml;
                    // A type that is neither directional nor spot becomes a point light.
                    ml.type = light.type == "directional" ? ModelLightType::Directional
                              : light.type == "spot"      ? ModelLightType::Spot
                                                          : ModelLightType::Point;
                    ml.color = ColorOf(light.color, Color::White());
                    ml.intensity = static_cast<float>(light.intensity);
                    ml.range = static_cast<float>(light.range);
                    ml.innerCone = static_cast<float>(light.spot.innerConeAngle);
                    ml.outerCone = static_cast<float>(light.spot.outerConeAngle);
                    node.light = ml;
                    // Counts nodes that carry a light, so one light definition used by two nodes
                    // counts twice.
                    ++lights;
                }
            }
            // When two nodes list the same child, the first in file order keeps it, so a node has
            // one parent at most.
            for (int child : n.children) {
                if (child < 0 || child >= static_cast<int>(count) ||
                    out_.nodes[static_cast<size_t>(child)].parent >= 0 || child == static_cast<int>(i)) {
                    continue; // a broken hierarchy must not make a cycle
                }
                node.children.push_back(child);
                out_.nodes[static_cast<size_t>(child)].parent = static_cast<int>(i);
            }
        }
        if (lights > GlRenderer::kMaxLights) {
            Ignore("lights past the " + std::to_string(GlRenderer::kMaxLights) + " strongest at each part (" +
                   std::to_string(lights) + " in the model)");
        }
        // The scene the file chooses, else its first; a file without scenes shows every top node.
        int scene = m_.defaultScene >= 0 && m_.defaultScene < static_cast<int>(m_.scenes.size())
                        ? m_.defaultScene
                    : m_.scenes.empty() ? -1
                                        : 0;
        if (scene >= 0) {
            // Only parentless nodes become roots, each of them once. A node that is listed here
            // but also has a parent is reached through that parent and would otherwise appear
            // twice.
            for (int root : m_.scenes[static_cast<size_t>(scene)].nodes) {
                if (root >= 0 && root < static_cast<int>(count) &&
                    out_.nodes[static_cast<size_t>(root)].parent < 0 &&
                    std::find(out_.roots.begin(), out_.roots.end(), root) == out_.roots.end())
                    out_.roots.push_back(root);
            }
        } else {
            for (size_t i = 0; i < count; ++i) {
                if (out_.nodes[i].parent < 0)
                    out_.roots.push_back(static_cast<int>(i));
            }
        }
    }

    // The packer stores quantized positions in a child node ("extras": {"dequantize": true}) that
    // scales them back; giving the mesh back to its node keeps the part's object, which prefabs
    // and behaviours name, holding its renderer as in the file before packing.
    void FoldDequantizingNodes() {
        // A mesh shared by several such nodes must have its positions rewritten only once. Later
        // nodes with the same offset and scale just hand the mesh to their parent.
        std::map<int, std::pair<Vector3, float>> baked; // mesh -> offset and scale applied
        for (size_t i = 0; i < out_.nodes.size(); ++i) {
            ModelNode& child = out_.nodes[i];
            // The converted nodes have the same numbering as the parsed ones, so the marker is
            // looked up under the same index.
            const tinygltf::Value& extras = m_.nodes[i].extras;
            if (!extras.IsObject())
                continue;
            const tinygltf::Value& marker = extras.Get("dequantize");
            // Folding keeps nothing of the child but its mesh, offset and scale, so a child with
            // children, a skin, a light or a rotation is left alone. The scale must be equal on
            // all axes because a single factor is applied.
            if (!marker.IsBool() || !marker.Get<bool>() || child.mesh < 0 || child.parent < 0 ||
                !child.children.empty() || child.skin >= 0 || child.light ||
                !(child.rotation == Quaternion::Identity()) || child.scale.x != child.scale.y ||
                child.scale.x != child.scale.z)
                continue;
            ModelNode& parent = out_.nodes[static_cast<size_t>(child.parent)];
            // A node has room for one mesh, so a parent that already draws something keeps its
            // child.
            if (parent.mesh >= 0)
                continue;
            auto done = baked.find(child.mesh);
            if (done == baked.end()) {
                for (ModelPrimitive& p : out_.meshes[static_cast<size_t>(child.mesh)].primitives) {
                    // Offset and positions are both mirrored by now, so they agree. With scale 2
                    // and offset 1, a stored 0.5 becomes 2.
                    for (Vector3& v : p.mesh.positions)
                        v = v * child.scale.x + child.position;
                }
                baked[child.mesh] = {child.position, child.scale.x};
            } else if (done->second.first != child.position || done->second.second != child.scale.x) {
                continue;
            }
            parent.mesh = child.mesh;
            // The emptied child stays in the list, since removing it would shift the node numbers
            // that skins, animations and other nodes hold. The roots were chosen before this step,
            // so losing its parent does not make it one.
            child.mesh = -1;
            std::erase(parent.children, static_cast<int>(i));
            child.parent = -1;
        }
    }

    void ConvertSkins() {
        for (const auto& skin : m_.skins) {
            ModelSkin ms;
            // An invalid joint becomes -1 rather than being left out, because vertices and bind
            // matrices refer to joints by position.
            for (int joint : skin.joints)
                ms.joints.push_back(joint >= 0 && joint < static_cast<int>(out_.nodes.size()) ? joint : -1);
            AccessorValues values;
            // The matrices are used only when there is exactly one of 16 numbers per joint.
            // Otherwise all joints of the skin get the identity.
            bool given = skin.inverseBindMatrices >= 0 &&
                         ReadAccessor(m_, skin.inverseBindMatrices, values) && values.components == 16 &&
                         values.count == ms.joints.size();
            for (size_t j = 0; j < ms.joints.size(); ++j) {
                Matrix4x4 matrix = Matrix4x4::Identity();
                // The accessor's 16 floats are in the same column order as the engine's matrix, so
                // they are copied as they are; joint 2 starts at float 32.
                if (given)
                    std::memcpy(matrix.m, &values.data[j * 16], sizeof matrix.m);
                ms.inverseBindMatrices.push_back(Mirror(matrix));
            }
            out_.skins.push_back(std::move(ms));
        }
    }

    // Converts the channels that can be read and skips the others one by one. The animation itself
    // is added even if none remains, so the file's animation numbers hold.
    void ConvertAnimation(const tinygltf::Animation& anim) {
        ModelAnimation ma;
        ma.name = anim.name;
        for (const auto& ch : anim.channels) {
            if (ch.sampler < 0 || ch.sampler >= static_cast<int>(anim.samplers.size()))
                continue;
            if (ch.target_node < 0 || ch.target_node >= static_cast<int>(out_.nodes.size())) {
                Ignore("animation channels without a node");
                continue;
            }
            ModelChannel mc;
            mc.node = ch.target_node;
            if (ch.target_path == "translation") {
                mc.path = ModelChannelPath::Translation;
            } else if (ch.target_path == "rotation") {
                mc.path = ModelChannelPath::Rotation;
            } else if (ch.target_path == "scale") {
                mc.path = ModelChannelPath::Scale;
            } else if (ch.target_path == "weights") {
                mc.path = ModelChannelPath::Weights;
            } else {
                Ignore("animated " + ch.target_path);
                continue;
            }
            const auto& sampler = anim.samplers[static_cast<size_t>(ch.sampler)];
            mc.interpolation = sampler.interpolation == "STEP"          ? ModelInterpolation::Step
                               : sampler.interpolation == "CUBICSPLINE" ? ModelInterpolation::CubicSpline
                                                                        : ModelInterpolation::Linear;
            AccessorValues times, values;
            // At least one key is required, which the division and times.back() below depend on.
            if (!ReadAccessor(m_, sampler.input, times) || times.components != 1 || times.count == 0)
                continue;
            if (!ReadAccessor(m_, sampler.output, values))
                continue;
            // A cubic spline stores three values per key: in-tangent, value and out-tangent.
            const size_t perKey = mc.interpolation == ModelInterpolation::CubicSpline ? 3 : 1;
            const size_t total = values.count * static_cast<size_t>(values.components);
            if (total % (times.count * perKey) != 0)
                continue;
            // The width is derived from the data because a weights channel has one number per
            // morph target. Ten linear keys with 30 numbers give 3; ten cubic rotation keys with
            // 120 numbers give 120 / 30 = 4.
            mc.width = static_cast<int>(total / (times.count * perKey));
            if ((mc.path == ModelChannelPath::Rotation && mc.width != 4) ||
                ((mc.path == ModelChannelPath::Translation || mc.path == ModelChannelPath::Scale) &&
                 mc.width != 3))
                continue;
            mc.times = times.data;
            mc.values = values.data;
            // Changes handedness in the raw keys, with the same signs as Mirror uses. Tangents of
            // a cubic spline lie in groups of the same width, so they are converted along with the
            // values. Scales and weights stay as they are.
            for (size_t k = 0; k < mc.values.size(); k += static_cast<size_t>(mc.width)) {
                if (mc.path == ModelChannelPath::Rotation) {
                    mc.values[k] = -mc.values[k];
                    mc.values[k + 1] = -mc.values[k + 1];
                } else if (mc.path == ModelChannelPath::Translation) {
                    mc.values[k + 2] = -mc.values[k + 2];
                }
            }
            // The animation lasts as long as the channel whose last key is latest.
            ma.duration = std::max(ma.duration, mc.times.back());
            ma.channels.push_back(std::move(mc));
        }
        out_.animations.push_back(std::move(ma));
    }

    tinygltf::Model& m_;
    std::string name_;
    ModelData out_;
};

// The common end of both parsing paths: turns a parsed model into ModelData, or logs why not.
// `what` is the message used when the parser failed without giving a reason.
std::optional<ModelData> Finish(bool loaded, tinygltf::Model& m, SetAsideImages& images,
                                const std::string& err, const std::string& name, const char* what) {
    if (!loaded) {
        Log::Error("Model " + name + " cannot be read: " + (err.empty() ? what : err));
        return std::nullopt;
    }
    // An extension the file requires cannot be left out, so it ends the load here. One that is
    // merely used is noted by Converter and the model still loads.
    for (const auto& ext : m.extensionsRequired) {
        if (!kSupportedExtensions.contains(ext)) {
            Log::Error("Model " + name + " needs the unsupported extension " + ext);
            return std::nullopt;
        }
    }
    std::string meshoptError;
    // Has to run before Converter, whose accessor reads need the unpacked buffer views.
    if (!DecodeMeshoptViews(m, meshoptError)) {
        Log::Error("Model " + name + " cannot be read: " + meshoptError);
        return std::nullopt;
    }
    // Left until the model has passed the checks above, so a refused file costs no image decoding.
    DecodeSetAside(m, images);
    return Converter(m, name).Convert();
}

// The bytes the parser reads for a buffer's address: its own data: decoding and file lookup.
std::optional<std::string> ReadBufferAsParser(const std::string& uri, const std::string& basedir,
                                              FileAccess& access) {
    // Gives the Draco check the same bytes as the parser gets, so what is checked is what is
    // decoded later. Nothing is returned for an address that cannot be decoded, found or read.
    std::vector<unsigned char> bytes;
    if (tinygltf::IsDataURI(uri)) {
        std::string mime;
        // No length is demanded here; CheckDracoPrimitivesText compares the result with the
        // declared one.
        if (!tinygltf::DecodeDataURI(&bytes, mime, uri, 0, false))
            return std::nullopt;
    } else {
        tinygltf::FsCallbacks fs{FileExistsInside, ExpandNothing, ReadInside, WriteNothing, &access};
        // The address may be percent-encoded, so my%20mesh.bin is searched as "my mesh.bin". A
        // match in the working directory still has to lie inside the model's folder.
        const std::string path = tinygltf::FindFile({basedir, "."}, tinygltf::dlib::urldecode(uri), &fs);
        std::string err;
        if (path.empty() || !ReadInside(&bytes, &err, path, &access))
            return std::nullopt;
    }
    return std::string(bytes.begin(), bytes.end());
}

// The loader keeps pointers to both arguments, so they must outlive it. Its image callback only
// fills `images`; DecodeSetAside must run after parsing.
tinygltf::TinyGLTF MakeLoader(FileAccess& access, SetAsideImages& images) {
    tinygltf::TinyGLTF loader;
    loader.SetImageLoader(SetAsideForGltf, &images);
    loader.SetFsCallbacks({FileExistsInside, ExpandNothing, ReadInside, WriteNothing, &access});
    return loader;
}

} // namespace

// The empty folder means that the model can use no external files.
std::optional<ModelData> LoadGltfBinary(const uint8_t* data, size_t size, const std::string& name) {
    return LoadGltfBytes(data, size, "", name);
}

std::optional<ModelData> LoadGltfText(const std::string& json, const std::string& folder,
                                      const std::string& name) {
    FileAccess access{folder};
    const std::string basedir = folder.empty() ? "/nonexistent" : folder;
    std::string dracoError;
    // A plain text search spares files without Draco the extra decoding. Finding the name
    // somewhere harmless costs only the check.
    if (json.find("KHR_draco_mesh_compression") != std::string::npos &&
        !CheckDracoPrimitivesText(
            json, [&](const std::string& uri) { return ReadBufferAsParser(uri, basedir, access); },
            dracoError)) {
        Log::Error("Model " + name + " cannot be read: " + dracoError);
        return std::nullopt;
    }
    SetAsideImages images;
    tinygltf::TinyGLTF loader = MakeLoader(access, images);
    tinygltf::Model m;
    std::string err, warn;
    bool loaded =
        loader.LoadASCIIFromString(&m, &err, &warn, json.data(), static_cast<unsigned>(json.size()), basedir);
    return Finish(loaded, m, images, err, name, "not a glTF file");
}

std::optional<ModelData> LoadGltfBytes(const uint8_t* data, size_t size, const std::string& folder,
                                       const std::string& name) {
    // Without the binary signature the first byte decides: a brace, a space, a newline or 0xEF,
    // which starts a UTF-8 byte order mark, means text. Anything else goes on to the binary
    // parser, which reports it as unreadable.
    if (size < 4 || std::memcmp(data, "glTF", 4) != 0) {
        if (size > 0 && (data[0] == '{' || data[0] == ' ' || data[0] == '\n' || data[0] == 0xEF))
            return LoadGltfText(std::string(reinterpret_cast<const char*>(data), size), folder, name);
    }
    FileAccess access{folder};
    SetAsideImages images;
    tinygltf::TinyGLTF loader = MakeLoader(access, images);
    tinygltf::Model m;
    std::string err, warn;
    // From here on only this copy is used, so the Draco check and the parser see the same bytes.
    // It has to live until parsing is done.
    const std::string glb = ShortenMeshoptFallbacks(std::string(reinterpret_cast<const char*>(data), size));
    std::string dracoError;
    if (glb.find("KHR_draco_mesh_compression") != std::string::npos &&
        !CheckDracoPrimitives(glb, dracoError)) {
        Log::Error("Model " + name + " cannot be read: " + dracoError);
        return std::nullopt;
    }
    bool loaded = loader.LoadBinaryFromMemory(
        &m, &err, &warn, reinterpret_cast<const unsigned char*>(glb.data()),
        static_cast<unsigned>(glb.size()), folder.empty() ? "/nonexistent" : folder);
    return Finish(loaded, m, images, err, name, "not a glTF binary");
}

std::optional<ModelData> LoadGltfFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        Log::Error("Model not found: " + path);
        return std::nullopt;
    }
    // The extra parentheses keep this from being read as a function declaration.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // A bare name such as car.glb has no parent folder. It becomes "." because an empty folder
    // would refuse the files beside the model.
    std::string folder = std::filesystem::path(path).parent_path().string();
    return LoadGltfBytes(bytes.data(), bytes.size(), folder.empty() ? "." : folder, path);
}

// Sums the texture directions of the triangles around each vertex, then makes the sum
// perpendicular to the normal. The result has one entry per position, with the bitangent's side in
// w, or is empty when texture coordinates or normals do not match the positions in number.
std::vector<Vector4> GenerateTangents(const MeshArrays& mesh) {
    const size_t n = mesh.positions.size();
    std::vector<Vector3> tan(n, Vector3{0, 0, 0}), bit(n, Vector3{0, 0, 0});
    if (mesh.uvs.size() != n || mesh.normals.size() != n)
        return {};
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        uint32_t a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
        // A triangle that names a missing vertex is skipped and the rest still count.
        if (a >= n || b >= n || c >= n)
            continue;
        Vector3 e1 = mesh.positions[b] - mesh.positions[a], e2 = mesh.positions[c] - mesh.positions[a];
        Vector2 d1 = mesh.uvs[b] - mesh.uvs[a], d2 = mesh.uvs[c] - mesh.uvs[a];
        // Twice the signed area of the triangle in texture space. With edges d1 = (1, 0) and d2 =
        // (0, 1) it is 1, so the tangent is e1 and the bitangent -e2.
        float det = d1.x * d2.y - d2.x * d1.y;
        // A triangle without area in the texture has no direction to offer, and dividing by its
        // area would give infinities that spoil its vertices.
        if (std::fabs(det) < 1e-12f)
            continue;
        float r = 1.0f / det;
        Vector3 t = (e1 * d2.y - e2 * d1.y) * r;
        // Texture v runs down the image; the normal map's green points up it.
        Vector3 s = (e2 * d1.x - e1 * d2.x) * r * -1.0f;
        for (uint32_t k : {a, b, c}) {
            tan[k] += t;
            bit[k] += s;
        }
    }
    std::vector<Vector4> out(n);
    for (size_t i = 0; i < n; ++i) {
        Vector3 nn = mesh.normals[i].Normalized();
        // Takes away the part along the normal: for normal (0, 1, 0) and sum (1, 1, 0), (1, 0, 0)
        // remains.
        Vector3 t = tan[i] - nn * Vector3::Dot(nn, tan[i]);
        // The x axis serves unless the normal nearly follows it, where the cross product would
        // shrink towards zero; then the y axis is used.
        if (t.SqrMagnitude() < 1e-12f) {
            // No usable texture direction: any vector at right angles to the normal.
            t = Vector3::Cross(nn, std::fabs(nn.x) < 0.9f ? Vector3{1, 0, 0} : Vector3{0, 1, 0});
        }
        t = t.Normalized();
        // Records whether the summed bitangent runs with or against the cross product of normal
        // and tangent. A vertex without any contribution gets 1.
        float w = Vector3::Dot(Vector3::Cross(nn, t), bit[i]) < 0 ? -1.0f : 1.0f;
        out[i] = {t.x, t.y, t.z, w};
    }
    return out;
}

// Writes the channel's value at `time` to `out`, which must have room for `width` floats. Times
// before the first key or after the last hold that key's value; there is no looping. The keys must
// be in ascending order for the search.
void SampleChannel(const ModelChannel& channel, float time, float* out) {
    const auto& t = channel.times;
    const size_t w = static_cast<size_t>(channel.width);
    const bool cubic = channel.interpolation == ModelInterpolation::CubicSpline;
    const size_t stride = cubic ? w * 3 : w;
    // A channel with no keys, or fewer values than its keys need, gives zeros instead of reading
    // past the end.
    if (t.empty() || channel.values.size() < stride * t.size()) {
        std::fill(out, out + w, 0.0f);
        return;
    }
    // The value of key k (past the in-tangent for cubic splines).
    auto value = [&](size_t k) { return &channel.values[k * stride + (cubic ? w : 0)]; };
    // The first key later than `time`, so the value lies between k - 1 and k. For keys at 0, 1 and
    // 3, time 2 gives k = 2 and f = 0.5 below. Exactly on the last key, k is the key count and
    // that key is copied.
    size_t k = static_cast<size_t>(std::upper_bound(t.begin(), t.end(), time) - t.begin());
    if (k == 0 || k >= t.size()) {
        const float* v = value(k == 0 ? 0 : t.size() - 1);
        std::copy(v, v + w, out);
        return;
    }
    const float* a = value(k - 1);
    const float* b = value(k);
    const float dt = t[k] - t[k - 1];
    const float f = dt > 0 ? (time - t[k - 1]) / dt : 0;
    if (channel.interpolation == ModelInterpolation::Step) {
        std::copy(a, a + w, out);
        return;
    }
    if (cubic) {
        // Each key is laid out as in-tangent, value, out-tangent. `a` points at a value, so the
        // out-tangent follows one width later, while the in-tangent starts the key's group.
        const float* outTangent = a + w;                      // of key k-1
        const float* inTangent = &channel.values[k * stride]; // of key k
        const float f2 = f * f, f3 = f2 * f;
        // The cubic Hermite formula: f = 0 gives a and f = 1 gives b. The tangents are per unit of
        // time, hence the factor dt.
        for (size_t c = 0; c < w; ++c) {
            out[c] = (2 * f3 - 3 * f2 + 1) * a[c] + (f3 - 2 * f2 + f) * dt * outTangent[c] +
                     (-2 * f3 + 3 * f2) * b[c] + (f3 - f2) * dt * inTangent[c];
        }
        // Interpolating the four numbers separately does not keep a quaternion at unit length.
        if (channel.path == ModelChannelPath::Rotation) {
            Quaternion q = Quaternion{out[0], out[1], out[2], out[3]}.Normalized();
            out[0] = q.x, out[1] = q.y, out[2] = q.z, out[3] = q.w;
        }
        return;
    }
    if (channel.path == ModelChannelPath::Rotation) {
        // Rotations follow the arc between the keys; blending their components in a straight line
        // would turn at an uneven speed.
        Quaternion q = Quaternion::Slerp({a[0], a[1], a[2], a[3]}, {b[0], b[1], b[2], b[3]}, f);
        out[0] = q.x, out[1] = q.y, out[2] = q.z, out[3] = q.w;
        return;
    }
    // Translations, scales and weights blend linearly: from 2 to 6 at f = 0.25 gives 3.
    for (size_t c = 0; c < w; ++c)
        out[c] = a[c] + (b[c] - a[c]) * f;
}

// For callers that want at most four numbers; components the channel does not have stay 0.
Vector4 SampleChannel(const ModelChannel& channel, float time) {
    float v[4] = {0, 0, 0, 0};
    if (channel.width <= 4) {
        SampleChannel(channel, time, v);
    } else {
        // The other overload writes the full width, which could overrun four floats, so a wide
        // weights channel is sampled into a buffer and its first four values are kept.
        std::vector<float> all(static_cast<size_t>(channel.width));
        SampleChannel(channel, time, all.data());
        std::copy(all.begin(), all.begin() + 4, v);
    }
    return {v[0], v[1], v[2], v[3]};
}

#include "content/ModelPacker.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include "platform/bundles/BundleManifest.h"
#include "platform/bundles/BundleWriter.h"
#include "platform/json/JsonWriter.h"
#include "platform/render/GlbMeshoptCompression.h"
#include "platform/render/GltfModel.h"

namespace {

// Lowest and highest corner of the model in its scene, through the node transforms.
bool ModelBounds(const ModelData& model, Vector3& lo, Vector3& hi) {
    const float inf = std::numeric_limits<float>::infinity();
    lo = {inf, inf, inf};
    hi = {-inf, -inf, -inf};
    std::vector<std::pair<int, Matrix4x4>> pending;
    for (int root : model.roots)
        pending.emplace_back(root, Matrix4x4::Identity());
    while (!pending.empty()) {
        auto [index, parent] = pending.back();
        pending.pop_back();
        const ModelNode& node = model.nodes[static_cast<size_t>(index)];
        Matrix4x4 world = parent * Matrix4x4::TRS(node.position, node.rotation, node.scale);
        if (node.mesh >= 0) {
            for (const ModelPrimitive& p : model.meshes[static_cast<size_t>(node.mesh)].primitives) {
                for (Vector3 v : p.mesh.positions) {
                    Vector3 w = world.MultiplyPoint3x4(v);
                    lo = Vector3::Min(lo, w);
                    hi = Vector3::Max(hi, w);
                }
            }
        }
        for (int child : node.children)
            pending.emplace_back(child, world);
    }
    return lo.x <= hi.x;
}

std::string Number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4g", v);
    return text;
}

} // namespace

bool PackModule(const PackOptions& options, std::string& report, std::string& error) {
    if (options.name.empty() || options.name.find_first_of("/\\\"") != std::string::npos) {
        error = "--name needs a module name without slashes or quotes";
        return false;
    }
    std::ifstream in(options.model, std::ios::binary);
    if (!in) {
        error = "cannot read " + options.model;
        return false;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 4 || bytes.compare(0, 4, "glTF") != 0) {
        error = options.model + " is not a glTF binary (.glb): export it as glTF Binary";
        return false;
    }
    std::optional<ModelData> model =
        LoadGltfBinary(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), options.model);
    if (!model) {
        error = options.model + " cannot be used (see the line above)";
        return false;
    }

    size_t triangles = 0;
    for (const ModelMesh& mesh : model->meshes) {
        for (const ModelPrimitive& p : mesh.primitives)
            triangles += p.mesh.indices.size() / 3;
    }
    report += "model: " + options.model + "\n";
    report += "triangles: " + std::to_string(triangles) + "\n";
    report += "textures: " + std::to_string(model->images.size()) + "\n";
    for (size_t i = 0; i < model->images.size(); ++i) {
        report += "  " + std::to_string(i) + ": " + std::to_string(model->images[i].width) + "x" +
                  std::to_string(model->images[i].height) + "\n";
    }
    report += "clips: " + std::to_string(model->animations.size()) + "\n";
    for (size_t i = 0; i < model->animations.size(); ++i) {
        const ModelAnimation& clip = model->animations[i];
        report += "  " + std::to_string(i) + ": " + (clip.name.empty() ? "(unnamed)" : clip.name) + ", " +
                  Number(clip.duration) + " s\n";
    }
    report += "unsupported: " + std::string(model->ignored.empty() ? "none" : "") + "\n";
    for (const std::string& what : model->ignored)
        report += "  " + what + "\n";

    float scale = 1;
    Vector3 lo, hi;
    if (options.fit > 0 && ModelBounds(*model, lo, hi)) {
        Vector3 size = hi - lo;
        float largest = std::max({size.x, size.y, size.z});
        if (largest > 0)
            scale = options.fit / largest;
        report += "size: " + Number(size.x) + " x " + Number(size.y) + " x " + Number(size.z) +
                  ", scaled by " + Number(scale) + "\n";
    }

    const std::string modelFile = "models/" + options.name + ".glb";
    const std::string prefabFile = "prefabs/" + options.name + ".json";
    JsonWriter fields = JsonWriter::Object();
    fields.Set("model", modelFile);
    if (!model->animations.empty()) {
        const std::string& first = model->animations.front().name;
        fields.Set("animation", first.empty() ? std::string("0") : first);
    }
    JsonWriter scaleArray = JsonWriter::Array()
                                .Push(static_cast<double>(scale))
                                .Push(static_cast<double>(scale))
                                .Push(static_cast<double>(scale));
    JsonWriter object = JsonWriter::Object();
    object.Set("name", options.name)
        .Set("transform", JsonWriter::Object().Set("scale", scaleArray))
        .Set("components", JsonWriter::Array().Push(
                               JsonWriter::Object().Set("type", "ModelRenderer").Set("fields", fields)));
    const std::string prefab = JsonWriter::Object().Set("objects", JsonWriter::Array().Push(object)).Dump();

    BundleManifest manifest;
    manifest.format = BundleManifest::kFormatVersion;
    manifest.name = options.name;
    manifest.assets = {{options.name, prefabFile}};
    manifest.files = {prefabFile, modelFile};
    BundleWriter writer;
    writer.Add("manifest.json", manifest.ToJsonText());
    writer.Add(prefabFile, prefab);
    if (options.meshopt) {
        std::string compressed;
        if (!CompressGlbMeshopt(bytes, compressed, error))
            return false;
        report += "meshopt: model " + std::to_string(bytes.size()) + " -> " +
                  std::to_string(compressed.size()) + " bytes\n";
        bytes = std::move(compressed);
    }
    writer.Add(modelFile, bytes);
    if (!writer.Write(options.output, error))
        return false;
    std::error_code ec;
    report += "bundle: " + options.output + ", " +
              std::to_string(std::filesystem::file_size(options.output, ec)) + " bytes (model " +
              std::to_string(bytes.size()) + " bytes)\n";
    return true;
}

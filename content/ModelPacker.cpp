/*
 * Turns a .glb model into a module bundle: it checks and measures the model, generates a prefab
 * and a manifest around it, optionally adds a target picture and compressed geometry, and writes
 * the result. PackModule runs these steps in order and stops at the first failure with a message
 * in error, while report keeps the lines gathered so far. The model and the picture are checked
 * before the output path is touched. With compression the bundle is written twice to the same
 * path, first plain to learn its size, then with the compressed model.
 */
#include "content/ModelPacker.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include "platform/ar/BundleTargets.h"
#include "platform/ar/TargetPicture.h"
#include "platform/bundles/BundleManifest.h"
#include "platform/bundles/BundleWriter.h"
#include "platform/json/JsonWriter.h"
#include "platform/render/GlbBinary.h"
#include "platform/render/GlbDracoCompression.h"
#include "platform/render/GlbMeshoptCompression.h"
#include "platform/render/GlbQuantization.h"
#include "platform/render/GltfModel.h"

namespace {

// Lowest and highest corner of the model in its scene, through the node transforms.
bool ModelBounds(const ModelData& model, Vector3& lo, Vector3& hi) {
    // Starting from inverted infinities, the first vertex sets both corners.
    const float inf = std::numeric_limits<float>::infinity();
    lo = {inf, inf, inf};
    hi = {-inf, -inf, -inf};
    // Nodes still to visit, each with its parent's world transform; an explicit stack takes the
    // place of recursion, so deep hierarchies do not use up the call stack.
    std::vector<std::pair<int, Matrix4x4>> pending;
    for (int root : model.roots)
        pending.emplace_back(root, Matrix4x4::Identity());
    while (!pending.empty()) {
        // Copies, not references, so they stay valid after the pop.
        auto [index, parent] = pending.back();
        pending.pop_back();
        const ModelNode& node = model.nodes[static_cast<size_t>(index)];
        // The parent stands on the left so that a point goes through the node's own transform
        // first and its ancestors' after.
        Matrix4x4 world = parent * Matrix4x4::TRS(node.position, node.rotation, node.scale);
        if (node.mesh >= 0) {
            for (const ModelPrimitive& p : model.meshes[static_cast<size_t>(node.mesh)].primitives) {
                // Every vertex is transformed, not just the corners of a local box, so the bounds
                // stay tight when a node is rotated.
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
    // Without a single vertex lo.x is still +infinity and hi.x -infinity, which gives false.
    return lo.x <= hi.x;
}

// Four significant digits: 0.123456 prints as 0.1235, and 12345.6 as 1.235e+04.
std::string Number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4g", v);
    return text;
}

bool ReadBytes(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return !in.bad();
}

// The picture as the AR scene's tracker will see it; false with the reason when it
// cannot be found by it. `extension` is the file's kind, for its name in the bundle.
bool ReadTarget(const PackOptions& options, std::string& bytes, std::string& extension, std::string& report,
                std::string& error) {
    // Written as a negated comparison so that NaN is refused along with zero and negative widths.
    if (!(options.targetWidth > 0)) {
        error = "--target needs --target-width, the printed width in metres (above 0)";
        return false;
    }
    if (!ReadBytes(options.target, bytes)) {
        error = "cannot read the target " + options.target;
        return false;
    }
    // rfind from position 0 tests only the start of the bytes. The kind comes from the content, so
    // a JPEG named with .png is still stored as .jpg.
    const bool png = bytes.rfind("\x89PNG", 0) == 0, jpeg = bytes.rfind("\xFF\xD8", 0) == 0;
    GreyImage picture;
    if (!(png || jpeg) || !DecodeGreyImage(bytes, picture)) {
        error = "the target " + options.target + " is not a PNG or JPEG picture";
        return false;
    }
    extension = png ? ".png" : ".jpg";
    const TargetScore score = ScoreTargetPicture(picture);
    // Reported before the verdict, so a refused picture still shows its size and score.
    report += "target: " + options.target + ", " + std::to_string(picture.width) + "x" +
              std::to_string(picture.height) + ", " + Number(options.targetWidth) + " m wide, score " +
              std::to_string(score.score) + " of 100\n";
    if (!score.usable) {
        error = "the target " + options.target + " cannot be found by the camera: " + score.message;
        return false;
    }
    return true;
}

const char* CompressionName(PackCompression c) {
    return c == PackCompression::Meshopt ? "meshopt" : c == PackCompression::Draco ? "draco" : "none";
}

// The model with its geometry compressed as asked; `kept` names what stays as it was.
bool Compress(PackCompression how, const std::string& glb, std::string& out, std::vector<std::string>& kept,
              std::string& error) {
    // Draco works on the original model in one step. Meshopt needs the geometry quantized first,
    // and a failed quantization skips the second step and leaves its own error in place.
    if (how == PackCompression::Draco)
        return CompressGlbDraco(glb, out, error, &kept);
    std::string quantized;
    return QuantizeGlbGeometry(glb, quantized, error, &kept) && CompressGlbMeshopt(quantized, out, error);
}

} // namespace

bool PackModule(const PackOptions& options, std::string& report, std::string& error) {
    // The name becomes part of the paths inside the bundle, where a slash would add a directory
    // level.
    if (options.name.empty() || options.name.find_first_of("/\\\"") != std::string::npos) {
        error = "--name needs a module name without slashes or quotes";
        return false;
    }
    std::string bytes;
    if (!ReadBytes(options.model, bytes)) {
        error = "cannot read " + options.model;
        return false;
    }
    // Checked before loading so that a different kind of file gets a message saying how to export
    // it.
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

    // Three indices make a triangle.
    size_t triangles = 0;
    for (const ModelMesh& mesh : model->meshes) {
        for (const ModelPrimitive& p : mesh.primitives)
            triangles += p.mesh.indices.size() / 3;
    }
    report += "model: " + options.model + "\n";
    report += "triangles: " + std::to_string(triangles) + "\n";
    report += "textures: " + std::to_string(model->images.size()) + "\n";
    // The list of byte sizes may be shorter than the list of images; an image beyond its end is
    // reported without a size.
    const std::vector<size_t> imageBytes = GlbImageBytes(bytes);
    for (size_t i = 0; i < model->images.size(); ++i) {
        report += "  " + std::to_string(i) + ": " + std::to_string(model->images[i].width) + "x" +
                  std::to_string(model->images[i].height) +
                  (i < imageBytes.size() ? ", " + std::to_string(imageBytes[i]) + " bytes" : "") + "\n";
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

    // Stays 1 when no fit was asked for, the model has no vertices, or all of them coincide. A 2 x
    // 4 x 1 model fitted to 0.5 gets 0.5 / 4 = 0.125 and ends up 0.25 x 0.5 x 0.125.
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

    std::string targetBytes, targetExtension;
    if (!options.target.empty() && !ReadTarget(options, targetBytes, targetExtension, report, error))
        return false;

    const std::string modelFile = "models/" + options.name + ".glb";
    const std::string prefabFile = "prefabs/" + options.name + ".json";
    JsonWriter fields = JsonWriter::Object();
    fields.Set("model", modelFile);
    // The prefab names the first clip; one without a name is given as "0", its position in the
    // list. A model without clips gets no animation field.
    if (!model->animations.empty()) {
        const std::string& first = model->animations.front().name;
        fields.Set("animation", first.empty() ? std::string("0") : first);
    }
    // The same factor on all three axes keeps the proportions.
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
    // Non-empty only after ReadTarget accepted the picture, so this also tells whether a target
    // was given.
    if (!targetBytes.empty()) {
        const std::string targetFile = "targets/" + options.name + targetExtension;
        manifest.files.push_back(targetFile);
        manifest.targets.push_back({options.name, targetFile, options.targetWidth});
    }
    BundleWriter writer;
    // The manifest is turned into text only now, after the target entries have been added to it.
    writer.Add("manifest.json", manifest.ToJsonText());
    writer.Add(prefabFile, prefab);
    if (!targetBytes.empty())
        writer.Add(manifest.targets.front().image, targetBytes);
    writer.Add(modelFile, bytes);
    std::error_code ec;
    std::string sizes = "bundle: " + options.output;
    if (options.compression != PackCompression::None) {
        // The same bundle uncompressed first, for the size it saves.
        if (!writer.Write(options.output, error))
            return false;
        // Must be read before the second write puts the compressed bundle at this path.
        sizes +=
            ", " + std::to_string(std::filesystem::file_size(options.output, ec)) + " bytes uncompressed";
        std::string compressed;
        std::vector<std::string> kept;
        if (!Compress(options.compression, bytes, compressed, kept, error)) {
            // The uncompressed bundle is already on disk; it is removed so that a failed run does
            // not leave it behind as if it were the result.
            std::filesystem::remove(options.output, ec);
            return false;
        }
        report += std::string(CompressionName(options.compression)) + ": model " +
                  std::to_string(bytes.size()) + " -> " + std::to_string(compressed.size()) +
                  " bytes, geometry " + std::to_string(GlbGeometryBytes(bytes)) + " -> " +
                  std::to_string(GlbGeometryBytes(compressed)) + " bytes\n";
        for (const std::string& what : kept)
            report += "  kept as it was: " + what + "\n";
        // A file the application could not open must not be published.
        if (!LoadGltfBinary(reinterpret_cast<const uint8_t*>(compressed.data()), compressed.size(),
                            modelFile)) {
            std::filesystem::remove(options.output, ec);
            error = "the compressed model does not load (see the line above); pack it with --compress none";
            return false;
        }
        // The original bytes were needed for the size comparison above. From here on bytes is what
        // the bundle holds, so the last report line gives the packed model's size.
        bytes = std::move(compressed);
        writer.Add(modelFile, bytes);
    }
    if (!writer.Write(options.output, error))
        return false;
    report += sizes + ", " + std::to_string(std::filesystem::file_size(options.output, ec)) + " bytes" +
              (options.compression != PackCompression::None ? " compressed" : "") + " (model " +
              std::to_string(bytes.size()) + " bytes)\n";
    return true;
}

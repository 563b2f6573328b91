/*
 * Loads a glTF model, builds its parts below the behaviour's object and plays its clips. Bundle
 * bytes or a file from the content folder are parsed and passed to Adopt, which has the node
 * objects made and keeps the clips. From then on Sample finds objects and morphed renderers
 * through two lists indexed by node, while Update calls it with the behaviour's own clock unless
 * another player is active. Until Adopt has run there are no clips, so ClipLength gives 0 and
 * Sample gives false. The content folder is one setting for all instances and must be set before a
 * model that needs it awakes.
 */
#include "platform/render/ModelRenderer.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/bundles/BundleAssets.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/components/Animation.h"
#include "platform/engine/components/Animator.h"
#include "platform/engine/components/SkinnedMeshRenderer.h"
#include "platform/engine/registry/TypeBuilder.h"
#include "platform/render/ModelInstantiator.h"

namespace {

std::string g_contentFolder;

// Scene files may only reach models inside the content folder.
bool IsPlainRelativePath(const std::string& path) {
    // A backslash separates folders on Windows but is an ordinary character elsewhere; refusing it
    // gives a path one meaning on each platform. A null character would end the path early in C
    // file calls.
    if (path.empty() || path.find('\0') != std::string::npos || path.find('\\') != std::string::npos)
        return false;
    std::filesystem::path p(path);
    // The root name test catches paths such as "C:model.glb", which Windows counts as relative
    // although they name a drive.
    if (!p.is_relative() || p.has_root_name() || p.has_root_directory())
        return false;
    // Whole path parts are compared, so "a..b/model.glb" passes while "a/../model.glb" is refused.
    for (const auto& part : p) {
        if (part == "..")
            return false;
    }
    return true;
}

} // namespace

void ModelRenderer::SetContentFolder(std::string folder) {
    g_contentFolder = std::move(folder);
}

bool ModelRenderer::ResolveBundleAssets(const BundleAssets& assets, std::string& error) {
    if (model.empty()) {
        error = "ModelRenderer has no \"model\" file";
        return false;
    }
    std::string bytes;
    if (!assets.ReadFile(model, bytes, error))
        return false;
    // Success sets built_, so an Awake that follows leaves modelFile alone.
    return Build(bytes, model, error);
}

void ModelRenderer::Awake() {
    if (!built_ && !modelFile.empty())
        LoadFile();
}

void ModelRenderer::LoadFile() {
    const std::string where = "ModelRenderer on " + Object().Path() + ": ";
    if (!IsPlainRelativePath(modelFile)) {
        Log::Error(where + "\"modelFile\" must be a relative path inside the content folder, not '" +
                   modelFile + "'");
        return;
    }
    if (g_contentFolder.empty()) {
        Log::Error(where + "no content folder to load " + modelFile + " from");
        return;
    }
    const std::string path = (std::filesystem::path(g_contentFolder) / modelFile).string();
    if (std::optional<ModelData> data = LoadGltfFile(path)) // the loader logs a failure
        Adopt(*data, modelFile);
}

bool ModelRenderer::Build(const std::string& bytes, const std::string& name, std::string& error) {
    std::optional<ModelData> data =
        LoadGltfBinary(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), name);
    // A model that parses but has no nodes counts as a failure too, as there would be nothing to
    // build.
    if (!data || data->nodes.empty()) {
        error = "the model '" + name + "' is not a usable glTF binary";
        return false;
    }
    Adopt(*data, name);
    return true;
}

bool ModelRenderer::BuildFile(const std::string& path, std::string& error) {
    std::optional<ModelData> data = LoadGltfFile(path); // the loader logs why it fails
    if (!data || data->nodes.empty()) {
        error = "the model '" + path + "' is not a usable glTF model";
        return false;
    }
    // Only the file name is passed on, since Adopt uses it just for its warnings:
    // "models/robot.glb" is reported as "robot.glb".
    Adopt(*data, std::filesystem::path(path).filename().string());
    return true;
}

void ModelRenderer::Adopt(const ModelData& data, const std::string& name) {
    // Both lists start empty because position i must stand for node i of the new model.
    nodes_.clear();
    primitives_.clear();
    ModelObjects made = InstantiateModelNodes(data, Object().GetScene(), Object());
    // Null entries are kept rather than skipped, or the later nodes would move to wrong positions;
    // Sample steps over them.
    for (SceneObject* node : made.nodes)
        nodes_.emplace_back(node);
    for (const auto& holders : made.primitives) {
        std::vector<Ref<SkinnedMeshRenderer>> morphed;
        for (SceneObject* holder : holders) {
            // Holders with a plain MeshRenderer are left out, as they have no weights to animate.
            // The node still gets a list, possibly empty, so primitives_ stays in step with
            // nodes_.
            if (auto* r = holder->GetComponent<SkinnedMeshRenderer>())
                morphed.emplace_back(r);
        }
        primitives_.push_back(std::move(morphed));
    }
    ignored_ = data.ignored;
    animations_ = data.animations;
    built_ = true;
    animationTime_ = 0;
    // Legacy players above took their clip lengths before the model existed.
    for (SceneObject* o = &Object(); o; o = o->Parent()) {
        if (auto* legacy = o->GetComponent<Animation>()) {
            for (AnimationClip& clip : legacy->clips) {
                // Runs after animations_ is set, because ClipLength searches it. A length that is
                // already set is left as it is, and a clip the model lacks stays at 0.
                if (clip.length == 0)
                    clip.length = ClipLength(clip.name);
            }
        }
    }
    // A missing clip only brings a warning here; Update skips it and plays the others.
    for (const std::string& clip : ClipNames(animation)) {
        if (!FindClip(clip))
            Log::Warning("ModelRenderer on " + Object().Path() + ": the model " + name +
                         " has no animation '" + clip + "'");
    }
}

std::vector<std::string> ModelRenderer::ClipNames(std::string_view list) {
    std::vector<std::string> names;
    size_t start = 0;
    // Parts are cut at commas, stripped of spaces and dropped when empty, so " walk, ,run," gives
    // "walk" and "run". After a trailing comma start equals the size, which substr accepts and
    // answers with an empty view.
    while (start <= list.size() && !list.empty()) {
        size_t comma = list.find(',', start);
        std::string_view part =
            list.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        while (!part.empty() && part.front() == ' ')
            part.remove_prefix(1);
        while (!part.empty() && part.back() == ' ')
            part.remove_suffix(1);
        if (!part.empty())
            names.emplace_back(part);
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    return names;
}

void ModelRenderer::Update() {
    // The clock stands still while another player is active, so the model's own clips later go on
    // from where they stopped.
    if (animation.empty() || AnimatedByAPlayer())
        return;
    animationTime_ += Time::DeltaTime();
    // Several clips play at once, each looping over its own length.
    for (const std::string& name : ClipNames(animation)) {
        const ModelAnimation* clip = FindClip(name);
        if (!clip)
            continue;
        // At 2.5 seconds a clip of 2 seconds is posed at 0.5. A clip without length is held at 0,
        // which also keeps zero out of fmod, where it would give NaN.
        Sample(name, clip->duration > 0 ? std::fmod(animationTime_, clip->duration) : 0);
    }
}

bool ModelRenderer::AnimatedByAPlayer() const {
    // The search starts at this object and climbs to the top of the hierarchy; the first active
    // player found settles it.
    for (const SceneObject* o = &Object(); o; o = o->Parent()) {
        if (auto* animator = o->GetComponent<Animator>();
            animator && animator->IsActiveAndEnabled() &&
            !animator->GetCurrentAnimatorStateInfo().name.empty())
            return true;
        if (auto* legacy = o->GetComponent<Animation>();
            legacy && legacy->IsActiveAndEnabled() && legacy->isPlaying())
            return true;
    }
    return false;
}

const ModelAnimation* ModelRenderer::FindClip(std::string_view clip) const {
    // Names come before numbers: a clip called "2" is found here even when the model also has a
    // third clip.
    for (const ModelAnimation& a : animations_) {
        if (!a.name.empty() && a.name == clip)
            return &a;
    }
    // A clip by its index in the file, which is how unnamed clips are reached.
    if (!clip.empty() && std::all_of(clip.begin(), clip.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
        clip.size() < 6) {
        // At most five digits get this far, so the value stays below 100000 and stoul cannot
        // overflow. "0" is the first clip; a number past the last one gives null.
        size_t index = std::stoul(std::string(clip));
        if (index < animations_.size())
            return &animations_[index];
    }
    return nullptr;
}

float ModelRenderer::ClipLength(std::string_view clip) const {
    const ModelAnimation* found = FindClip(clip);
    return found ? found->duration : 0.0f;
}

bool ModelRenderer::Sample(std::string_view clip, float seconds) {
    const ModelAnimation* found = FindClip(clip);
    if (!found)
        return false;
    for (const ModelChannel& channel : found->channels) {
        if (channel.node < 0 || static_cast<size_t>(channel.node) >= nodes_.size())
            continue;
        SceneObject* node = nodes_[static_cast<size_t>(channel.node)].Get();
        if (!node)
            continue; // a behaviour destroyed that part
        if (channel.path == ModelChannelPath::Weights) {
            // SampleChannel writes through a bare pointer, so the buffer is sized to the channel's
            // width first. It is a member to reuse its memory from call to call.
            weights_.resize(static_cast<size_t>(channel.width));
            SampleChannel(channel, seconds, weights_.data());
            for (const auto& ref : primitives_[static_cast<size_t>(channel.node)]) {
                if (SkinnedMeshRenderer* r = ref.Get()) {
                    // Copies as far as both lists reach. SceneRenderer compares these weights with
                    // the ones it last used and blends the mesh again when they differ.
                    for (size_t w = 0; w < r->blendShapeWeights.size() && w < weights_.size(); ++w)
                        r->blendShapeWeights[w] = weights_[w];
                }
            }
            continue;
        }
        const Vector4 v = SampleChannel(channel, seconds);
        Transform& t = node->GetTransform();
        switch (channel.path) {
        case ModelChannelPath::Translation:
            t.SetLocalPosition({v.x, v.y, v.z});
            break;
        case ModelChannelPath::Rotation:
            t.SetLocalRotation(Quaternion{v.x, v.y, v.z, v.w});
            break;
        case ModelChannelPath::Scale:
            t.SetLocalScale({v.x, v.y, v.z});
            break;
        // Never reached, since weights were handled above; the case completes the switch.
        case ModelChannelPath::Weights:
            break;
        }
    }
    // True means that the clip exists, even if no part was left to move.
    return true;
}

void ModelRenderer::Describe(TypeBuilder<ModelRenderer>& b) {
    // Only these fields are described; the playback state and the built parts are not.
    b.ARCLASS_FIELD(ModelRenderer, model)
        .ARCLASS_FIELD(ModelRenderer, modelFile)
        .ARCLASS_FIELD(ModelRenderer, animation);
}

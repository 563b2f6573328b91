#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/bundles/BundleAssetUser.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/render/GltfModel.h"

template <class T> class TypeBuilder;

class SceneObject;
class SkinnedMeshRenderer;

// Shows a glTF binary model: its nodes become child objects named after them
// (with mesh renderers and the model's materials), so behaviours find the parts
// by path. A model from a bundle names its file with "model" (.glb or .gltf);
// a scene outside a bundle names one with "modelFile", relative to the content
// folder. The clips named by "animation" (by name or by index in the file,
// several separated by commas) play together in a loop from the start unless an
// Animator or a legacy Animation above or on this object plays something.
class ModelRenderer : public Behaviour, public BundleAssetUser {
  public:
    static void Describe(TypeBuilder<ModelRenderer>& b);

    std::string model;
    std::string modelFile;
    std::string animation;

    // Builds the model from the bundle file `model`; a missing or damaged file fails.
    bool ResolveBundleAssets(const BundleAssets& assets, std::string& error) override;
    // Builds the model from `modelFile` when no bundle did.
    void Awake() override;
    void Update() override;

    // Builds the nodes from glTF binary bytes; false with `error` when they are no usable model.
    bool Build(const std::string& bytes, const std::string& name, std::string& error);
    // Builds the nodes from a .glb or .gltf file at `path` (external buffers beside it).
    bool BuildFile(const std::string& path, std::string& error);
    bool Built() const { return built_; }

    // Seconds of the clip named or numbered `clip`; 0 when the model has none such.
    float ClipLength(std::string_view clip) const;
    // Poses the nodes at `seconds` into the clip; false when there is no such clip.
    bool Sample(std::string_view clip, float seconds);

    // The folder "modelFile" paths are relative to; empty: none, so such models fail.
    static void SetContentFolder(std::string folder);

    // The clips of the built model, in file order (names may be empty).
    const std::vector<ModelAnimation>& Clips() const { return animations_; }
    // What the model uses that is not drawn or played.
    const std::vector<std::string>& Ignored() const { return ignored_; }
    // The names in a comma-separated clip list.
    static std::vector<std::string> ClipNames(std::string_view list);

  private:
    const ModelAnimation* FindClip(std::string_view clip) const;
    // An Animator or legacy Animation plays this model, so the own clip stays still.
    bool AnimatedByAPlayer() const;
    void LoadFile();
    // Makes the node objects of a loaded model and keeps its clips.
    void Adopt(const ModelData& data, const std::string& name);

    std::vector<ModelAnimation> animations_;
    std::vector<Ref<SceneObject>> nodes_;
    std::vector<std::vector<Ref<SkinnedMeshRenderer>>> primitives_; // morphed renderers, by node
    std::vector<std::string> ignored_;
    std::vector<float> weights_;
    bool built_ = false;
    float animationTime_ = 0;
};

#pragma once

#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

template <class T> class TypeBuilder;

class Camera;
class ModelRenderer;
class SceneObject;
class Text;

// The author's check of one model (`arclass view FILE`): the model alone under
// the stage, framed by the camera to its bounding sphere, one button per clip
// that plays it, and what the loader said about it on screen. A model that
// cannot be loaded leaves the stage empty and shows the reason.
class ModelViewer : public Behaviour {
  public:
    static void Describe(TypeBuilder<ModelViewer>& b);

    Ref<SceneObject> stage;      // the model's parent, turned and scaled by the gestures
    Ref<Camera> viewCamera;      // placed to frame the model
    Ref<SceneObject> clipButton; // inactive template, copied once per clip
    Ref<Text> logText;           // the loader's lines for this model

    // The .glb, .gltf or bundle .zip the next viewer scene opens.
    static void SetFile(std::string path);

    void Start() override;
    // Plays the clip at `index` in the file alone, from its start.
    void PlayClip(int index);

  private:
    // Builds the model from the file; false with `error` when it cannot.
    bool LoadModel(const std::string& path, std::string& error);
    void Frame();
    void AddClipButtons();

    Ref<ModelRenderer> model_;
};

#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "toolkit/UseFadeEvent.h"

template <class T> class TypeBuilder;

class Material;
class Renderer;

// Fades renderers by swapping in a transparent material, fading its own copy, and
// putting the opaque material back once a fade-in ends.
class MeshFadeByChangeMaterial : public Behaviour {
  public:
    static void Describe(TypeBuilder<MeshFadeByChangeMaterial>& b);

    enum class StartUpFade { yes = 0, no = 1 };

    UseFadeEvent myFadeEvent = UseFadeEvent::dontuse;
    StartUpFade startUpFade = StartUpFade::yes; // no: enabling does nothing, not even joining the hub
    bool isFadeOut = false;
    std::vector<Ref<Renderer>> meshes;
    std::shared_ptr<Material> m_transparent;
    std::shared_ptr<Material> m_opaque;
    float fadeSpeed = 0.05f;
    float fadeLimit = 1.1f;
    std::string propertyParam = "_BaseColor";

    void OnEnable() override;
    void OnDisable() override;

    void FadeIn();
    void FadeOut();
    void SetToOpaque();

  private:
    Task FadeInMaterial(std::shared_ptr<Material> material);
    Task FadeOutMaterial(std::shared_ptr<Material> material);
};

#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"

template <class T> class TypeBuilder;

class Material;

// Fades every own material of the first mesh renderer on its object or children, and
// switches their surface type: opaque after fading in, transparent before fading out.
class MeshFaderChangeMaterialUtility : public Behaviour {
  public:
    static void Describe(TypeBuilder<MeshFaderChangeMaterialUtility>& b);

    bool isFadeOut = false;
    float fadeSpeed = 0.05f; // alpha step per frame
    float fadeLimit = 1.1f;
    // Entry 0 is written after fading in, entry 1 before fading out.
    std::vector<int> surfaceType{0, 1};
    std::string propertyParam = "_Color";
    std::string renderSurfaceParam = "_Mode";
    std::vector<std::shared_ptr<Material>> transparentMats; // taken when created

    void Awake() override;
    void OnEnable() override;

    Task FadeIn(std::shared_ptr<Material> material);
    Task FadeOut(std::shared_ptr<Material> material);

  private:
    float Surface(size_t entry) const;
};

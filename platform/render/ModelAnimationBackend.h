#pragma once

#include "platform/engine/components/AnimationBackend.h"

// Gives the Animator and the legacy Animation the node animations of the model
// that a ModelRenderer on or below their object shows: clip lengths, and the
// nodes posed at a time into a clip. Controllers are not known here.
class ModelAnimationBackend : public AnimationBackend {
  public:
    float ClipLength(const SceneObject& root, std::string_view clip) override;
    void Sample(SceneObject& root, std::string_view clip, float seconds) override;
};

/*
 * Forwards clip lengths and posing to the ModelRenderer found from the given root; without one,
 * the length is 0 and sampling leaves everything as it is.
 */
#include "platform/render/ModelAnimationBackend.h"

#include "platform/engine/SceneObject.h"
#include "platform/render/ModelRenderer.h"

float ModelAnimationBackend::ClipLength(const SceneObject& root, std::string_view clip) {
    const ModelRenderer* model = root.GetComponentInChildren<ModelRenderer>(true);
    return model ? model->ClipLength(clip) : 0.0f;
}

void ModelAnimationBackend::Sample(SceneObject& root, std::string_view clip, float seconds) {
    if (ModelRenderer* model = root.GetComponentInChildren<ModelRenderer>(true))
        model->Sample(clip, seconds);
}

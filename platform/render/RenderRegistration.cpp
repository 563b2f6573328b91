#include "platform/render/RenderRegistration.h"

#include "platform/engine/registry/Registry.h"
#include "platform/render/ModelRenderer.h"

void RegisterRenderTypes(Registry& registry) {
    registry.Add<ModelRenderer>("ModelRenderer")
        .Field("model", &ModelRenderer::model)
        .Field("modelFile", &ModelRenderer::modelFile)
        .Field("animation", &ModelRenderer::animation);
}

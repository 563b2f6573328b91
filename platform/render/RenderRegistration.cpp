/*
 * Enters ModelRenderer in the registry under the name scenes use.
 */
#include "platform/render/RenderRegistration.h"

#include "platform/engine/registry/Registry.h"
#include "platform/render/ModelRenderer.h"

void RegisterRenderTypes(Registry& registry) {
    registry.Describe<ModelRenderer>("ModelRenderer");
}

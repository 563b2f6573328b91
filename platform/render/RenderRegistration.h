#pragma once

class Registry;

// Registers the renderer's scene components (ModelRenderer) with their author-set fields.
void RegisterRenderTypes(Registry& registry);

/*
 * Fades the materials of one mesh renderer in or out each time the object is enabled, with one
 * task per material so they all fade side by side. Awake collects the materials, so it has to run
 * before OnEnable. Each task also writes the surface type number that Surface looks up in a list.
 */
#include "toolkit/MeshFaderChangeMaterialUtility.h"

#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/components/Material.h"
#include "platform/engine/components/MeshRenderer.h"
#include "platform/engine/registry/TypeBuilder.h"

namespace {
void WriteMaterialAlpha(Material& material, const std::string& property, float alpha) {
    Color color = material.GetColor(property);
    color.a = alpha;
    material.SetColor(property, color);
}
} // namespace

void MeshFaderChangeMaterialUtility::Awake() {
    // Without a mesh renderer the list is left as it was, empty by default, and enabling then
    // starts no task.
    if (auto* renderer = GetComponentInChildren<MeshRenderer>(true))
        transparentMats = renderer->materials();
}

void MeshFaderChangeMaterialUtility::OnEnable() {
    for (const auto& material : transparentMats)
        StartTask(isFadeOut ? FadeOut(material) : FadeIn(material));
}

Task MeshFaderChangeMaterialUtility::FadeIn(std::shared_ptr<Material> material) {
    for (float f = 0; f <= fadeLimit; f += fadeSpeed) {
        WriteMaterialAlpha(*material, propertyParam, f);
        co_await NextFrame();
    }
    // Written only after the last alpha step, so the surface stays as it was throughout the fade.
    material->SetFloat(renderSurfaceParam, Surface(0));
}

Task MeshFaderChangeMaterialUtility::FadeOut(std::shared_ptr<Material> material) {
    // Comes before the first alpha write, so the new surface type is already set when the alpha
    // starts to drop.
    material->SetFloat(renderSurfaceParam, Surface(1));
    for (float f = 1; f >= -0.1f; f -= fadeSpeed) {
        WriteMaterialAlpha(*material, propertyParam, f);
        co_await NextFrame();
    }
}

float MeshFaderChangeMaterialUtility::Surface(size_t entry) const {
    // A list that is too short does not stop the fade: with only {0}, Surface(1) logs an error and
    // returns 0.
    if (entry < surfaceType.size())
        return static_cast<float>(surfaceType[entry]);
    Log::Error("MeshFaderChangeMaterialUtility on " + Object().Path() + ": surfaceType needs two entries");
    return 0;
}

void MeshFaderChangeMaterialUtility::Describe(TypeBuilder<MeshFaderChangeMaterialUtility>& b) {
    // Materials are not scene-file fields yet: it takes its own.
    b.ARCLASS_FIELD(MeshFaderChangeMaterialUtility, isFadeOut)
        .ARCLASS_FIELD(MeshFaderChangeMaterialUtility, fadeSpeed)
        .ARCLASS_FIELD(MeshFaderChangeMaterialUtility, fadeLimit)
        .ARCLASS_FIELD(MeshFaderChangeMaterialUtility, surfaceType)
        .ARCLASS_FIELD(MeshFaderChangeMaterialUtility, propertyParam)
        .ARCLASS_FIELD(MeshFaderChangeMaterialUtility, renderSurfaceParam);
}

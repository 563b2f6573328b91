/*
 * Fades a list of renderers by giving each the transparent material and stepping the alpha of its
 * material in a task of its own, one step per frame. Enabling can start a fade and subscribe to
 * the click events of EventManagerUtility; disabling unsubscribes. A finished fade-in puts the
 * opaque material on all the renderers, while a fade-out leaves the transparent one in place.
 */
#include "toolkit/MeshFadeByChangeMaterial.h"

#include "platform/engine/components/Material.h"
#include "platform/engine/components/Renderer.h"
#include "platform/engine/registry/TypeBuilder.h"
#include "toolkit/EventManagerUtility.h"

namespace {
// Reads the colour back first so that only alpha changes and the tint survives.
void WriteFadeAlpha(Material& material, const std::string& property, float alpha) {
    Color color = material.GetColor(property);
    color.a = alpha;
    material.SetColor(property, color);
}
} // namespace

void MeshFadeByChangeMaterial::OnEnable() {
    if (startUpFade == StartUpFade::no)
        return;
    if (isFadeOut) {
        FadeOut();
    } else {
        FadeIn();
    }
    if (myFadeEvent == UseFadeEvent::use) {
        EventManagerUtility::FadeInClick.Add(this, [this] { FadeIn(); });
        EventManagerUtility::FadeOutClick.Add(this, [this] { FadeOut(); });
    }
}

void MeshFadeByChangeMaterial::OnDisable() {
    // The handlers capture this, so they must leave the hub when the object is disabled. They are
    // removed by owner, whether or not OnEnable added them.
    EventManagerUtility::FadeInClick.Remove(this);
    EventManagerUtility::FadeOutClick.Remove(this);
}

void MeshFadeByChangeMaterial::FadeOut() {
    for (auto& mesh : meshes) {
        if (!mesh)
            continue;
        // The swap must come before material() is called, so that the task receives the material
        // made from the transparent one and not from the opaque one it replaces.
        mesh->SetSharedMaterial(m_transparent);
        StartTask(FadeOutMaterial(mesh->material()));
    }
}

void MeshFadeByChangeMaterial::FadeIn() {
    for (auto& mesh : meshes) {
        if (!mesh)
            continue;
        mesh->SetSharedMaterial(m_transparent);
        StartTask(FadeInMaterial(mesh->material()));
    }
}

void MeshFadeByChangeMaterial::SetToOpaque() {
    for (auto& mesh : meshes) {
        if (mesh)
            mesh->SetSharedMaterial(m_opaque);
    }
}

Task MeshFadeByChangeMaterial::FadeOutMaterial(std::shared_ptr<Material> material) {
    if (!material)
        co_return;
    // Running on to -0.1 lets the alpha reach zero despite rounding in the repeated subtraction.
    // fadeSpeed must be positive, or the loop never ends.
    for (float f = 1; f >= -0.1f; f -= fadeSpeed) {
        WriteFadeAlpha(*material, propertyParam, f);
        co_await NextFrame();
    }
}

Task MeshFadeByChangeMaterial::FadeInMaterial(std::shared_ptr<Material> material) {
    if (!material)
        co_return;
    // The step is per frame, not per second: 0.05 up to a limit of 1.1 takes about 23 frames, so a
    // higher frame rate fades faster.
    for (float f = 0; f <= fadeLimit; f += fadeSpeed) {
        WriteFadeAlpha(*material, propertyParam, f);
        co_await NextFrame();
    }
    // Each renderer's task swaps them all; with several renderers the swap repeats.
    SetToOpaque();
}

void MeshFadeByChangeMaterial::Describe(TypeBuilder<MeshFadeByChangeMaterial>& b) {
    using Self = MeshFadeByChangeMaterial;
    // Materials by name: one the file declares, shared with whoever names it.
    auto byName = [&b](const char* key, std::shared_ptr<Material> Self::*member) {
        // A null material is written as an empty name, and an empty name is read back as null.
        b.Property<std::string>(
            key, [member](const Self& s) { return s.*member ? (s.*member)->name : std::string(); },
            [member](Self& s, std::string name) {
                s.*member = name.empty() ? nullptr : Material::Named(name);
            });
    };
    b.ARCLASS_FIELD(MeshFadeByChangeMaterial, myFadeEvent, kUseFadeEventNames)
        .ARCLASS_FIELD(MeshFadeByChangeMaterial, startUpFade, {"yes", "no"})
        .ARCLASS_FIELD(MeshFadeByChangeMaterial, isFadeOut)
        .ARCLASS_FIELD(MeshFadeByChangeMaterial, meshes)
        .ARCLASS_FIELD(MeshFadeByChangeMaterial, fadeSpeed)
        .ARCLASS_FIELD(MeshFadeByChangeMaterial, fadeLimit)
        .ARCLASS_FIELD(MeshFadeByChangeMaterial, propertyParam)
        .ARCLASS_OPERATION(MeshFadeByChangeMaterial, FadeIn)
        .ARCLASS_OPERATION(MeshFadeByChangeMaterial, FadeOut)
        .ARCLASS_OPERATION(MeshFadeByChangeMaterial, SetToOpaque);
    byName("m_transparent", &Self::m_transparent);
    byName("m_opaque", &Self::m_opaque);
}

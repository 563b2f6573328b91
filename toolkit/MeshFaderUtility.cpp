/*
 * Implements one fader template for two event hubs. Enabling takes the renderer's material, starts
 * a fade in the direction of isFadeOut and, if asked, subscribes to the hub, whose events start
 * further fades. Both fades step the alpha of that shared mat field once per frame. They also hand
 * the "_Mode" number to each other through value: a finished fade-in saves it and writes 0, and a
 * fade-out writes the saved number back first.
 */
#include "toolkit/MeshFaderUtility.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/components/Material.h"
#include "platform/engine/components/Renderer.h"
#include "platform/engine/registry/TypeBuilder.h"
#include "toolkit/EventManagerUtility.h"
#include "toolkit/KaltrixMultiplayer/EventManagerUtility.h"
#include "toolkit/KaltrixMultiplayer/MeshFaderUtility.h"

namespace {
const char* const kMode = "_Mode";

void WriteAlpha(Material& material, const std::string& property, float alpha) {
    Color color = material.GetColor(property);
    color.a = alpha;
    material.SetColor(property, color);
}
} // namespace

template <class Hub, bool kSkipOpaqueWrites> void MeshFaderBase<Hub, kSkipOpaqueWrites>::OnEnable() {
    Renderer* renderer = this->template GetComponent<Renderer>();
    // Must be set before the fade starts, since the tasks read this field and not a copy of their
    // own.
    mat = renderer ? renderer->material() : nullptr;
    StartTask(isFadeOut ? FadeOut() : FadeIn());
    if (myFadeEvent == UseFadeEvent::use) {
        Hub::FadeInClick.Add(this, [this] { FadeInCall(); });
        Hub::FadeOutClick.Add(this, [this] { FadeOutCall(); });
    }
}

template <class Hub, bool kSkipOpaqueWrites> void MeshFaderBase<Hub, kSkipOpaqueWrites>::OnDisable() {
    Hub::FadeInClick.Remove(this);
    Hub::FadeOutClick.Remove(this);
}

template <class Hub, bool kSkipOpaqueWrites> void MeshFaderBase<Hub, kSkipOpaqueWrites>::FadeInCall() {
    if (this->Object().ActiveInHierarchy())
        StartTask(FadeIn());
}

template <class Hub, bool kSkipOpaqueWrites> void MeshFaderBase<Hub, kSkipOpaqueWrites>::FadeOutCall() {
    if (this->Object().ActiveInHierarchy())
        StartTask(FadeOut());
}

template <class Hub, bool kSkipOpaqueWrites> Task MeshFaderBase<Hub, kSkipOpaqueWrites>::FadeIn() {
    float f = 0;
    while (f <= fadeLimit) {
        // Tested again after every wait, because mat is a field that can be replaced or cleared
        // while the task is suspended.
        if (!mat)
            co_return;
        // The skipping variant checks the material's current alpha each frame. A colour that
        // starts at 1 is never written, yet f still counts up, so the mode switch below comes
        // after the same number of frames.
        if (!kSkipOpaqueWrites || mat->GetColor(propertyParam).a < 1.0f)
            WriteAlpha(*mat, propertyParam, f);
        co_await NextFrame();
        f += fadeSpeed;
    }
    if (mat && mat->HasProperty(kMode)) {
        value = mat->GetFloat(kMode);
        mat->SetFloat(kMode, 0);
    }
}

template <class Hub, bool kSkipOpaqueWrites> Task MeshFaderBase<Hub, kSkipOpaqueWrites>::FadeOut() {
    if (!mat)
        co_return;
    // Until a fade-in has finished, value is 0, so a first fade-out writes 0 here.
    if (mat->HasProperty(kMode))
        mat->SetFloat(kMode, value);
    float f = 1;
    while (f >= -0.1f) {
        if (!mat)
            co_return;
        WriteAlpha(*mat, propertyParam, f);
        co_await NextFrame();
        f -= fadeSpeed;
    }
}

// The member definitions live in this source file, so both variants must be instantiated here for
// other sources to link against them.
template class MeshFaderBase<EventManagerUtility, false>;
template class MeshFaderBase<KaltrixMultiplayer::EventManagerUtility, true>;

template <class Hub, bool kSkipOpaqueWrites>
template <class T>
void MeshFaderBase<Hub, kSkipOpaqueWrites>::Describe(TypeBuilder<T>& b) {
    b.ARCLASS_FIELD(T, isFadeOut)
        .ARCLASS_FIELD(T, fadeSpeed)
        .ARCLASS_FIELD(T, fadeLimit)
        .ARCLASS_FIELD(T, propertyParam)
        .ARCLASS_FIELD(T, myFadeEvent, kUseFadeEventNames)
        .ARCLASS_OPERATION(T, FadeInCall)
        .ARCLASS_OPERATION(T, FadeOutCall);
}

// Describe is a member template, which instantiating the class does not cover, so each concrete
// type needs its own line.
template void MeshFaderBase<EventManagerUtility, false>::Describe(TypeBuilder<MeshFaderUtility>&);
template void MeshFaderBase<KaltrixMultiplayer::EventManagerUtility, true>::Describe(
    TypeBuilder<KaltrixMultiplayer::MeshFaderUtility>&);

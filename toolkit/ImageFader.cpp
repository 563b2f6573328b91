/*
 * Fades a canvas group with tasks that move alpha a little each frame. Enabling makes the panel
 * transparent, starts one fade in the direction of isFadeIn and, if myFadeEvent asks for it,
 * subscribes both fades to the global events. Disabling takes the subscriptions away, which
 * matters because the handlers capture this object.
 */
#include "toolkit/ImageFader.h"

#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/registry/TypeBuilder.h"
#include "toolkit/EventManagerUtility.h"

void ImageFader::OnEnable() {
    canvasGroup = GetComponent<CanvasGroup>();
    if (!canvasGroup)
        Log::Warning("ImageFader on " + Object().Path() + " has no CanvasGroup; nothing fades");
    SetAlpha(0);
    StartTask(isFadeIn ? FadeIn() : FadeOut());
    if (myFadeEvent == UseFadeEvent::use) {
        EventManagerUtility::FadeInClick.Add(this, [this] { FadeInCall(); });
        EventManagerUtility::FadeOutClick.Add(this, [this] { FadeOutCall(); });
    }
}

void ImageFader::OnDisable() {
    // Needs no check of myFadeEvent, since removing a listener that was never added does nothing.
    EventManagerUtility::FadeInClick.Remove(this);
    EventManagerUtility::FadeOutClick.Remove(this);
}

Task ImageFader::FadeIn() {
    float f = 0;
    SetAlpha(f);
    while (true) {
        co_await NextFrame();
        f += Time::DeltaTime() * static_cast<float>(fadeSpeed);
        // At speed 1 with frames of 0.25 s, f is written as 0.25, 0.5, 0.75 and 1, then 1.25 ends
        // the loop unwritten. The limit is reached only if fadeSpeed is positive.
        if (f > 1.1f)
            break;
        SetAlpha(f);
    }
}

Task ImageFader::FadeOut() {
    float f = 1;
    SetAlpha(f);
    while (true) {
        co_await NextFrame();
        f -= Time::DeltaTime() * static_cast<float>(fadeSpeed);
        // Mirrors the fade-in: at speed 1 with frames of 0.5 s, alpha becomes 0.5 and 0, and -0.5
        // ends the loop.
        if (f < -0.1f)
            break;
        SetAlpha(f);
    }
}

Task ImageFader::FadeInAndOut(float waitTime) {
    co_await WaitSeconds(waitTime);
    FadeInCall();
    co_await WaitSeconds(waitTime);
    FadeOutCall();
}

void ImageFader::SetAlpha(float alpha) {
    // Looked up on each write, so a missing group turns a fade into a plain wait.
    if (CanvasGroup* group = canvasGroup.Get())
        group->alpha = alpha;
}

void ImageFader::Describe(TypeBuilder<ImageFader>& b) {
    b.ARCLASS_FIELD(ImageFader, myFadeEvent, kUseFadeEventNames)
        .ARCLASS_FIELD(ImageFader, fadeSpeed)
        .ARCLASS_FIELD(ImageFader, isFadeIn)
        .ARCLASS_OPERATION(ImageFader, FadeInCall)
        .ARCLASS_OPERATION(ImageFader, FadeOutCall)
        .ARCLASS_OPERATION(ImageFader, FadeInOutCall);
}

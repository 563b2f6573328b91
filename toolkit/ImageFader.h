#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "toolkit/UseFadeEvent.h"

template <class T> class TypeBuilder;

// Fades a UI panel through the alpha of the canvas group on its object, by frame time.
class ImageFader : public Behaviour {
  public:
    static void Describe(TypeBuilder<ImageFader>& b);

    UseFadeEvent myFadeEvent = UseFadeEvent::dontuse;
    int fadeSpeed = 1; // alpha units per second
    bool isFadeIn = true;
    Ref<CanvasGroup> canvasGroup; // taken when enabled

    void OnEnable() override;
    void OnDisable() override;

    // Opaque from transparent; ends on the last value not above 1.1.
    Task FadeIn();
    // Transparent from opaque; ends on the last value not below -0.1.
    Task FadeOut();
    // Fade-in after waitTime seconds, fade-out waitTime seconds after that (whether or
    // not the fade-in has finished).
    Task FadeInAndOut(float waitTime);

    void FadeInCall() { StartTask(FadeIn()); }
    void FadeOutCall() { StartTask(FadeOut()); }
    void FadeInOutCall(float waitTime) { StartTask(FadeInAndOut(waitTime)); }

  private:
    void SetAlpha(float alpha);
};

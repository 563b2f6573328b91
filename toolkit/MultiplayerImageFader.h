#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/ui/CanvasGroup.h"

template <class T> class TypeBuilder;

// The canvas-group fade of the multiplayer screens: the alpha moves by 0.01 x fadeSpeed
// each frame whatever the frame time (100 frames from 0 to 1 at speed 1), and no hub is
// followed. Shared by the global class and its KaltrixMultiplayer copy, which are
// distinct types.
template <class Self> class MultiplayerImageFaderBase : public Behaviour {
  public:
    static void Describe(TypeBuilder<Self>& b);

    int fadeSpeed = 1;
    bool isFadeIn = true;
    Ref<CanvasGroup> canvasGroup; // taken when enabled

    void OnEnable() override {
        canvasGroup = this->template GetComponent<CanvasGroup>();
        SetAlpha(0);
        StartTask(isFadeIn ? FadeIn() : FadeOut());
    }

    void FadeInCall() { StartTask(FadeIn()); }
    void FadeOutCall() { StartTask(FadeOut()); }
    void FadeInOutCall(float waitTime) { StartTask(FadeInAndOut(waitTime)); }

  protected:
    Task FadeIn() {
        float f = 0;
        SetAlpha(f);
        while (true) {
            co_await NextFrame();
            f += Step();
            if (f > 1.1f)
                break;
            SetAlpha(f);
        }
    }
    Task FadeOut() {
        float f = 1;
        SetAlpha(f);
        while (true) {
            co_await NextFrame();
            f -= Step();
            if (f < -0.1f)
                break;
            SetAlpha(f);
        }
    }
    Task FadeInAndOut(float waitTime) {
        co_await WaitSeconds(waitTime);
        FadeInCall();
        co_await WaitSeconds(waitTime);
        FadeOutCall();
    }

  private:
    float Step() const { return 0.01f * static_cast<float>(fadeSpeed); }
    void SetAlpha(float alpha) {
        if (CanvasGroup* group = canvasGroup.Get())
            group->alpha = alpha;
    }
};

class MultiplayerImageFader : public MultiplayerImageFaderBase<MultiplayerImageFader> {};

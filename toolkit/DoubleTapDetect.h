#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/registry/TypeBuilder.h"
#include "platform/engine/ui/EventHandlers.h"
#include "toolkit/AnimationControllerManager.h"
#include "toolkit/KaltrixMultiplayer/AnimationControllerManager.h"

// Double taps alternate between stepping the model's animation forward and
// back, from the last state of the toggle.
class DoubleTapDetect : public Behaviour, public IPointerClickHandler {
  public:
    Ref<AnimationControllerManager> _animationControllerManager;
    bool doubleTap = false; // false: the next double tap goes forward

    static void Describe(TypeBuilder<DoubleTapDetect>& b);

    void OnEnable() override;
    void Update() override;
    void OnPointerClick(PointerEventData& eventData) override;
};

namespace KaltrixMultiplayer {

// As the global one with its namespace's stepper; scans touches only while one
// is down, and can be told that the next double tap steps back.
class DoubleTapDetect : public Behaviour, public IPointerClickHandler {
  public:
    Ref<AnimationControllerManager> _animationControllerManager;
    bool doubleTap = false;

    static void Describe(TypeBuilder<DoubleTapDetect>& b);

    void OnEnable() override;
    void Update() override;
    void OnPointerClick(PointerEventData& eventData) override;
    void ChangeToNextAnimation();
};

} // namespace KaltrixMultiplayer

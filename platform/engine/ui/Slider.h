#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/engine/registry/TypeBuilder.h"
#include "platform/engine/ui/EventHandlers.h"

class Image;
class RectTransform;

// A horizontal bar whose value the user sets by pressing or dragging along it (a seek
// bar). Shows the value as the fill amount of `fillImage` and as the horizontal anchor
// of `handleRect`.
class Slider : public Behaviour,
               public IPointerDownHandler,
               public IInitializePotentialDragHandler,
               public IDragHandler {
  public:
    float minValue = 0;
    float maxValue = 1;
    bool interactable = true;
    Ref<Image> fillImage;
    Ref<RectTransform> handleRect;
    // Raised when the value changes by the user or by SetValue, not by SetValueWithoutNotify.
    Event<> onValueChanged;

    static void Describe(TypeBuilder<Slider>& b);

    float Value() const { return value_; }
    // Clamped to minValue..maxValue.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    float NormalizedValue() const;

    void OnEnable() override;
    void OnPointerDown(PointerEventData& eventData) override;
    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;

  private:
    void SetFromPointer(const PointerEventData& eventData);
    bool Set(float value);
    void Show();

    float value_ = 0;
};

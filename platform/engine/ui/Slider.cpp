/*
 * Keeps a value within its limits and shows it through a fill image and a handle. Presses, drags
 * and code all end in Set, which clamps, stores and redraws; SetValue adds the event when the
 * stored value changed.
 */
#include "platform/engine/ui/Slider.h"

#include <algorithm>

#include "platform/engine/SceneObject.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/PointerEventData.h"
#include "platform/engine/ui/RectTransform.h"

void Slider::SetValue(float value) {
    if (Set(value))
        onValueChanged.Invoke();
}

void Slider::SetValueWithoutNotify(float value) {
    Set(value);
}

float Slider::NormalizedValue() const {
    // An empty or reversed range gives 0 instead of dividing by zero or a negative span.
    return maxValue > minValue ? (value_ - minValue) / (maxValue - minValue) : 0.0f;
}

void Slider::OnEnable() {
    Show();
}

void Slider::OnPointerDown(PointerEventData& eventData) {
    SetFromPointer(eventData);
}

void Slider::OnInitializePotentialDrag(PointerEventData& eventData) {
    eventData.used = true;
}

void Slider::OnDrag(PointerEventData& eventData) {
    SetFromPointer(eventData);
}

void Slider::SetFromPointer(const PointerEventData& eventData) {
    if (!interactable)
        return;
    const RectTransform* rect = GetComponent<RectTransform>();
    if (!rect)
        return;
    const Rect screen = rect->ScreenRect();
    if (screen.width <= 0)
        return;
    // With the bar at x 100 and 200 wide, a pointer at 150 gives 0.25, which is 2.5 in a range of
    // 0 to 10. Past either end it sticks to that limit.
    const float t = std::clamp((eventData.position.x - screen.x) / screen.width, 0.0f, 1.0f);
    SetValue(minValue + t * (maxValue - minValue));
}

bool Slider::Set(float value) {
    // std::clamp needs its upper bound to be no lower than its lower one; when maxValue is below
    // minValue the value becomes minValue.
    value = std::clamp(value, minValue, std::max(minValue, maxValue));
    const bool changed = value != value_;
    value_ = value;
    // Redrawn even when the value is unchanged, because the limits may have moved and shifted the
    // fraction.
    Show();
    return changed;
}

void Slider::Show() {
    const float t = NormalizedValue();
    if (Image* fill = fillImage.Get())
        fill->SetFillAmount(t);
    if (RectTransform* handle = handleRect.Get()) {
        handle->SetAnchorMin({t, handle->AnchorMin().y});
        handle->SetAnchorMax({t, handle->AnchorMax().y});
    }
}

void Slider::Describe(TypeBuilder<Slider>& b) {
    // The "value" setter clamps to the limits in force at that moment: while maxValue is still 1,
    // a 5 is stored as 1.
    b.ARCLASS_FIELD(Slider, minValue)
        .ARCLASS_FIELD(Slider, maxValue)
        .ARCLASS_FIELD(Slider, interactable)
        .ARCLASS_FIELD(Slider, fillImage)
        .ARCLASS_FIELD(Slider, handleRect)
        .Property<float>(
            "value", [](const Slider& s) { return s.Value(); },
            [](Slider& s, float v) { s.SetValueWithoutNotify(v); });
}

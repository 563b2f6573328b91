/*
 * Counts a fraction's numerator up and down between 0 and fractionCount and shows it as text. Both
 * operations change incrementValue first and then rewrite the text from it. The display appears
 * with the first step up and is hidden again when the count returns to 0.
 */
#include "lessons/Kaltrix/CalculateFraction.h"

#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/components/Material.h"
#include "platform/engine/registry/TypeBuilder.h"
#include "platform/engine/ui/Text.h"

namespace Kaltrix {

void CalculateFraction::Awake() {
    ClaimSingleton(instance_, this);
}

void CalculateFraction::OnEnable() {
    incrementValue = 0;
}

void CalculateFraction::IncrementNumerator() {
    // With a fractionCount of 4, a fifth call changes nothing.
    if (incrementValue >= fractionCount)
        return;
    ++incrementValue;
    ShowNumerator();
    // Activated after the text is written, so it never appears with an old number.
    if (SceneObject* display = displayFractionUI.Get(); display && !display->ActiveSelf())
        display->SetActive(true);
}

void CalculateFraction::DecrementNumerator() {
    if (incrementValue <= 0)
        return;
    --incrementValue;
    ShowNumerator();
    if (incrementValue == 0)
        SetActive(displayFractionUI, false);
}

void CalculateFraction::ShowNumerator() {
    SetText(fractionNumerator, std::to_string(incrementValue));
}

void CalculateFraction::Describe(TypeBuilder<CalculateFraction>& b) {
    using Self = CalculateFraction;
    // Stores a material as its name; an empty name clears the pointer.
    auto material = [&b](const char* key, std::shared_ptr<Material> Self::*member) {
        b.Property<std::string>(
            key, [member](const Self& s) { return s.*member ? (s.*member)->name : std::string(); },
            [member](Self& s, std::string name) {
                s.*member = name.empty() ? nullptr : Material::Named(name);
            });
    };
    b.ARCLASS_FIELD(Self, displayFractionUI)
        .ARCLASS_FIELD(Self, fractionNumerator)
        .ARCLASS_FIELD(Self, fractionCount);
    material("original", &Self::original);
    material("change", &Self::change);
    b.ARCLASS_OPERATION(Self, IncrementNumerator).ARCLASS_OPERATION(Self, DecrementNumerator);
}

} // namespace Kaltrix

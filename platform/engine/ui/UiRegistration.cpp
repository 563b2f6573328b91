/*
 * Connects the UI classes to lookups by text. RegisterUiTypes hands each component type to the
 * registry under a name, and the Find functions turn an event's name into a pointer to that event
 * on a given component. There is one finder per payload type, because Event<bool> and Event<int>
 * are unrelated types that cannot share a return type.
 */
#include "platform/engine/ui/UiRegistration.h"

#include "platform/engine/registry/Registry.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/ContentSizeFitter.h"
#include "platform/engine/ui/Dropdown.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/GridLayoutGroup.h"
#include "platform/engine/ui/HorizontalLayoutGroup.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/Joystick.h"
#include "platform/engine/ui/Mask.h"
#include "platform/engine/ui/RawImage.h"
#include "platform/engine/ui/RectMask2D.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/ScrollRect.h"
#include "platform/engine/ui/Slider.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/Toggle.h"
#include "platform/engine/ui/ToggleGroup.h"
#include "platform/engine/ui/VerticalLayoutGroup.h"

void RegisterUiTypes(Registry& registry) {
    // The strings are separate from the C++ class names, so renaming a class leaves its registered
    // name as it was. Selectable has no entry of its own; Toggle brings in its fields with
    // Include<Selectable>.
    registry.Describe<RectTransform>("RectTransform");
    registry.Describe<Canvas>("Canvas");
    registry.Describe<CanvasGroup>("CanvasGroup");
    registry.Describe<Text>("Text");
    registry.Describe<Image>("Image");
    registry.Describe<RawImage>("RawImage");
    registry.Describe<Mask>("Mask");
    registry.Describe<RectMask2D>("RectMask2D");
    registry.Describe<Button>("Button");
    registry.Describe<Toggle>("Toggle");
    registry.Describe<ToggleGroup>("ToggleGroup");
    registry.Describe<Slider>("Slider");
    registry.Describe<Joystick>("Joystick");
    registry.Describe<Dropdown>("Dropdown");
    registry.Describe<InputField>("InputField");
    registry.Describe<ScrollRect>("ScrollRect");
    registry.Describe<GridLayoutGroup>("GridLayoutGroup");
    registry.Describe<HorizontalLayoutGroup>("HorizontalLayoutGroup");
    registry.Describe<VerticalLayoutGroup>("VerticalLayoutGroup");
    registry.Describe<ContentSizeFitter>("ContentSizeFitter");
    registry.Describe<EventSystem>("EventSystem");
}

// The result points into the component itself, so it must not be used after the component is
// destroyed. Null means that the type or the name did not match; names are compared exactly,
// including case.
Event<>* FindVoidEvent(Component& component, std::string_view name) {
    if (auto* b = dynamic_cast<Button*>(&component); b && name == "onClick")
        return &b->onClick;
    // The slider's event carries no value, which is why it is found here and not among typed
    // events; a listener reads Value() instead.
    if (auto* s = dynamic_cast<Slider*>(&component); s && name == "onValueChanged")
        return &s->onValueChanged;
    return nullptr;
}

Event<bool>* FindBoolEvent(Component& component, std::string_view name) {
    // "onValueChanged" exists on several controls with different payloads, so the name alone does
    // not pick the finder: a Toggle's is found here, a Slider's through FindVoidEvent.
    if (auto* t = dynamic_cast<Toggle*>(&component); t && name == "onValueChanged")
        return &t->onValueChanged;
    return nullptr;
}

Event<int>* FindIntEvent(Component& component, std::string_view name) {
    if (auto* d = dynamic_cast<Dropdown*>(&component); d && name == "onValueChanged")
        return &d->onValueChanged;
    return nullptr;
}

Event<std::string>* FindStringEvent(Component& component, std::string_view name) {
    // Cast once up front because two names are tried on the same field. The pointer form of
    // dynamic_cast gives null for another type instead of throwing, and it also accepts classes
    // derived from InputField.
    auto* i = dynamic_cast<InputField*>(&component);
    if (!i)
        return nullptr;
    if (name == "onValueChanged")
        return &i->onValueChanged;
    if (name == "onEndEdit")
        return &i->onEndEdit;
    return nullptr;
}

Event<Vector2>* FindVector2Event(Component& component, std::string_view name) {
    // The payload is the normalized scroll position, x and y together.
    if (auto* s = dynamic_cast<ScrollRect*>(&component); s && name == "onValueChanged")
        return &s->onValueChanged;
    return nullptr;
}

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
#include "platform/engine/ui/Mask.h"
#include "platform/engine/ui/RawImage.h"
#include "platform/engine/ui/RectMask2D.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/ScrollRect.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/Slider.h"
#include "platform/engine/ui/Toggle.h"
#include "platform/engine/ui/ToggleGroup.h"
#include "platform/engine/ui/VerticalLayoutGroup.h"

namespace {
const std::vector<std::string> kTextAnchors = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                               "MiddleLeft", "MiddleCenter", "MiddleRight",
                                               "LowerLeft",  "LowerCenter",  "LowerRight"};

template <class T> void GraphicFields(TypeBuilder<T>& b) {
    b.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
}

template <class T> void SelectableFields(TypeBuilder<T>& b) {
    b.Field("interactable", &Selectable::interactable)
        .Field("transition", &Selectable::transition, {"None", "ColorTint"})
        .Field("targetGraphic", &Selectable::targetGraphic);
    // The tints of the states, as flat fields.
    const auto tint = [&b](std::string name, Color ColorBlock::*member) {
        b.template Property<Color>(
            std::move(name), [member](const T& s) { return s.colors.*member; },
            [member](T& s, Color c) { s.colors.*member = c; });
    };
    tint("normalColor", &ColorBlock::normalColor);
    tint("highlightedColor", &ColorBlock::highlightedColor);
    tint("pressedColor", &ColorBlock::pressedColor);
    tint("selectedColor", &ColorBlock::selectedColor);
    tint("disabledColor", &ColorBlock::disabledColor);
}

template <class T> void LayoutFields(TypeBuilder<T>& b) {
    // Padding as (left, right, top, bottom).
    b.template Property<Vector4>(
         "padding",
         [](const T& g) {
             return Vector4{static_cast<float>(g.padding.left), static_cast<float>(g.padding.right),
                            static_cast<float>(g.padding.top), static_cast<float>(g.padding.bottom)};
         },
         [](T& g, Vector4 v) {
             g.padding = {static_cast<int>(v.x), static_cast<int>(v.y), static_cast<int>(v.z),
                          static_cast<int>(v.w)};
         })
        .Field("childAlignment", &LayoutGroup::childAlignment, kTextAnchors);
}

template <class T, class V> std::function<V(const T&)> Getter(V (RectTransform::*get)() const) {
    return [get](const T& r) { return (r.*get)(); };
}
} // namespace

void RegisterUiTypes(Registry& registry) {
    registry.Add<RectTransform>("RectTransform")
        .Property<Vector2>("anchorMin", Getter<RectTransform>(&RectTransform::AnchorMin),
                           &RectTransform::SetAnchorMin)
        .Property<Vector2>("anchorMax", Getter<RectTransform>(&RectTransform::AnchorMax),
                           &RectTransform::SetAnchorMax)
        .Property<Vector2>("pivot", Getter<RectTransform>(&RectTransform::Pivot), &RectTransform::SetPivot)
        .Property<Vector2>("sizeDelta", Getter<RectTransform>(&RectTransform::SizeDelta),
                           &RectTransform::SetSizeDelta)
        .Property<Vector2>("anchoredPosition", Getter<RectTransform>(&RectTransform::AnchoredPosition),
                           &RectTransform::SetAnchoredPosition)
        .CopyWith([](const RectTransform& from, RectTransform& to) { to.CopyLayoutFrom(from); });

    registry.Add<Canvas>("Canvas")
        .Field("renderMode", &Canvas::renderMode, {"ScreenSpaceOverlay", "ScreenSpaceCamera", "WorldSpace"})
        .Field("worldCamera", &Canvas::worldCamera)
        .Field("sortingOrder", &Canvas::sortingOrder)
        .Field("uiScaleMode", &Canvas::uiScaleMode, {"ConstantPixelSize", "ScaleWithScreenSize"})
        .Field("scaleFactor", &Canvas::scaleFactor)
        .Field("referenceResolution", &Canvas::referenceResolution)
        .Field("screenMatchMode", &Canvas::screenMatchMode, {"MatchWidthOrHeight", "Expand", "Shrink"})
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);

    registry.Add<CanvasGroup>("CanvasGroup")
        .Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);

    auto text = registry.Add<Text>("Text");
    GraphicFields(text);
    text.Property<std::string>(
            "text", [](const Text& t) { return t.GetText(); },
            [](Text& t, std::string s) { t.SetText(std::move(s)); })
        .Field("fontSize", &Text::fontSize)
        .Field("fontStyle", &Text::fontStyle, {"Normal", "Bold", "Italic", "BoldAndItalic"})
        .Field("alignment", &Text::alignment, kTextAnchors)
        .Field("richText", &Text::richText)
        .Field("font", &Text::font)
        .Operation("SetText", &Text::SetText);

    auto image = registry.Add<Image>("Image");
    GraphicFields(image);
    image
        .Property<std::string>(
            "sprite", [](const Image& i) { return i.sprite ? i.sprite->name : std::string(); },
            [](Image& i, std::string name) { i.sprite = name.empty() ? nullptr : Sprite::Named(name); })
        .Field("type", &Image::type, {"Simple", "Sliced", "Tiled", "Filled"})
        .Field("fillMethod", &Image::fillMethod,
               {"Horizontal", "Vertical", "Radial90", "Radial180", "Radial360"})
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("fillClockwise", &Image::fillClockwise)
        .Field("preserveAspect", &Image::preserveAspect)
        .Property<float>(
            "fillAmount", [](const Image& i) { return i.FillAmount(); },
            [](Image& i, float f) { i.SetFillAmount(f); })
        .Operation("SetNativeSize", &Image::SetNativeSize);

    auto raw = registry.Add<RawImage>("RawImage");
    GraphicFields(raw);
    raw.Property<Vector4>(
           "uvRect",
           [](const RawImage& r) {
               return Vector4{r.uvRect.x, r.uvRect.y, r.uvRect.width, r.uvRect.height};
           },
           [](RawImage& r, Vector4 v) {
               r.uvRect = {v.x, v.y, v.z, v.w};
           })
        .Operation("SetNativeSize", &RawImage::SetNativeSize);

    registry.Add<Mask>("Mask").Field("showMaskGraphic", &Mask::showMaskGraphic);
    registry.Add<RectMask2D>("RectMask2D");

    auto button = registry.Add<Button>("Button");
    SelectableFields(button);
    button.Operation("Press", &Button::Press);

    auto toggle = registry.Add<Toggle>("Toggle");
    SelectableFields(toggle);
    toggle
        .Property<bool>(
            "isOn", [](const Toggle& t) { return t.IsOn(); },
            [](Toggle& t, bool on) { t.SetIsOnWithoutNotify(on); })
        .Field("graphic", &Toggle::graphic)
        .Field("group", &Toggle::group)
        .Operation("SetIsOn", &Toggle::SetIsOn);

    registry.Add<Slider>("Slider")
        .Field("minValue", &Slider::minValue)
        .Field("maxValue", &Slider::maxValue)
        .Field("interactable", &Slider::interactable)
        .Field("fillImage", &Slider::fillImage)
        .Field("handleRect", &Slider::handleRect)
        .Property<float>(
            "value", [](const Slider& s) { return s.Value(); }, [](Slider& s, float v) { s.SetValueWithoutNotify(v); });

    registry.Add<ToggleGroup>("ToggleGroup")
        .Field("allowSwitchOff", &ToggleGroup::allowSwitchOff)
        .Operation("SetAllTogglesOff", &ToggleGroup::SetAllTogglesOff);

    auto dropdown = registry.Add<Dropdown>("Dropdown");
    SelectableFields(dropdown);
    dropdown
        .Property<std::vector<std::string>>(
            "options",
            [](const Dropdown& d) {
                std::vector<std::string> texts;
                for (const auto& o : d.options)
                    texts.push_back(o.text);
                return texts;
            },
            [](Dropdown& d, std::vector<std::string> texts) {
                d.options.clear();
                for (auto& t : texts)
                    d.options.push_back({std::move(t), nullptr});
            })
        .Property<int>(
            "value", [](const Dropdown& d) { return d.Value(); },
            [](Dropdown& d, int v) { d.SetValueWithoutNotify(v); })
        .Field("captionText", &Dropdown::captionText)
        .Field("captionImage", &Dropdown::captionImage)
        .Operation("SetValue", &Dropdown::SetValue)
        .Operation("RefreshShownValue", &Dropdown::RefreshShownValue)
        .Operation("Show", &Dropdown::Show)
        .Operation("Hide", &Dropdown::Hide);

    auto input = registry.Add<InputField>("InputField");
    SelectableFields(input);
    input.Field("characterLimit", &InputField::characterLimit)
        .Field("contentType", &InputField::contentType,
               {"Standard", "IntegerNumber", "Pin", "Password", "EmailAddress"})
        .Field("textComponent", &InputField::textComponent)
        .Field("placeholder", &InputField::placeholder)
        .Property<std::string>(
            "text", [](const InputField& i) { return i.GetText(); },
            [](InputField& i, std::string s) { i.SetTextWithoutNotify(std::move(s)); })
        .Operation("SetText", &InputField::SetText)
        .Operation("ActivateInputField", &InputField::ActivateInputField)
        .Operation("DeactivateInputField", &InputField::DeactivateInputField);

    registry.Add<ScrollRect>("ScrollRect")
        .Field("content", &ScrollRect::content)
        .Field("viewport", &ScrollRect::viewport)
        .Field("horizontal", &ScrollRect::horizontal)
        .Field("vertical", &ScrollRect::vertical)
        .Field("movementType", &ScrollRect::movementType, {"Unrestricted", "Elastic", "Clamped"})
        .Field("elasticity", &ScrollRect::elasticity)
        .Field("inertia", &ScrollRect::inertia)
        .Field("decelerationRate", &ScrollRect::decelerationRate)
        .Field("scrollSensitivity", &ScrollRect::scrollSensitivity)
        .Operation("StopMovement", &ScrollRect::StopMovement);

    auto grid = registry.Add<GridLayoutGroup>("GridLayoutGroup");
    LayoutFields(grid);
    grid.Field("cellSize", &GridLayoutGroup::cellSize)
        .Field("spacing", &GridLayoutGroup::spacing)
        .Field("startCorner", &GridLayoutGroup::startCorner,
               {"UpperLeft", "UpperRight", "LowerLeft", "LowerRight"})
        .Field("startAxis", &GridLayoutGroup::startAxis, {"Horizontal", "Vertical"})
        .Field("constraint", &GridLayoutGroup::constraint, {"Flexible", "FixedColumnCount", "FixedRowCount"})
        .Field("constraintCount", &GridLayoutGroup::constraintCount);

    auto horizontal = registry.Add<HorizontalLayoutGroup>("HorizontalLayoutGroup");
    LayoutFields(horizontal);
    horizontal.Field("spacing", &HorizontalOrVerticalLayoutGroup::spacing);
    auto vertical = registry.Add<VerticalLayoutGroup>("VerticalLayoutGroup");
    LayoutFields(vertical);
    vertical.Field("spacing", &HorizontalOrVerticalLayoutGroup::spacing);

    registry.Add<ContentSizeFitter>("ContentSizeFitter")
        .Field("horizontalFit", &ContentSizeFitter::horizontalFit, {"Unconstrained", "PreferredSize"})
        .Field("verticalFit", &ContentSizeFitter::verticalFit, {"Unconstrained", "PreferredSize"});

    registry.Add<EventSystem>("EventSystem").Field("pixelDragThreshold", &EventSystem::pixelDragThreshold);
}

Event<>* FindVoidEvent(Component& component, std::string_view name) {
    if (auto* b = dynamic_cast<Button*>(&component); b && name == "onClick")
        return &b->onClick;
    if (auto* s = dynamic_cast<Slider*>(&component); s && name == "onValueChanged")
        return &s->onValueChanged;
    return nullptr;
}

Event<bool>* FindBoolEvent(Component& component, std::string_view name) {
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
    if (auto* s = dynamic_cast<ScrollRect*>(&component); s && name == "onValueChanged")
        return &s->onValueChanged;
    return nullptr;
}

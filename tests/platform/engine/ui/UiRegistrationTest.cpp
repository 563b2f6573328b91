/*
 * Checks that UI components can be reached by plain strings: types, fields and operations through
 * the registry, and events through the Find...Event functions. Values are written by name and then
 * read back from the component's own members, which proves that a name leads to the right place.
 * Lookups of events that a component lacks must give null.
 */
#include <gtest/gtest.h>

#include "platform/engine/registry/Registry.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Dropdown.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/ScrollRect.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/Toggle.h"
#include "platform/engine/ui/UiRegistration.h"
#include "tests/platform/engine/ui/UiFixture.h"

TEST(UiRegistration, FieldsAndOperationsByName) {
    Registry& registry = Registry::Global();
    // Registration goes into the global registry, so it outlasts this test.
    RegisterUiTypes(registry);
    UiFixture f;
    SceneObject* o = f.MakeCanvas("Canvas");
    const NoReferences none;

    auto* text = o->AddComponent<Text>();
    // Looks the type up from the live object instead of a name. The check is an assertion because
    // the pointer is used right after it.
    const TypeInfo* textType = registry.FindFor(*text);
    ASSERT_NE(textType, nullptr);
    EXPECT_EQ(textType->name, "Text");
    // Apply returns an error text, so an empty string means the value was taken.
    EXPECT_EQ(textType->FindField("text")->apply(text, FieldValue::String("Hello"), none), "");
    EXPECT_EQ(text->GetText(), "Hello");
    EXPECT_EQ(textType->FindField("fontStyle")->apply(text, FieldValue::String("Bold"), none), "");
    EXPECT_EQ(text->fontStyle, FontStyle::Bold);

    auto* image = f.scene.CreateObject("Bar", o)->AddComponent<Image>();
    const TypeInfo* imageType = registry.Find("Image");
    // A value out of range is no error: 1.5 is accepted and read back as 1.
    EXPECT_EQ(imageType->FindField("fillAmount")->apply(image, FieldValue::Number(1.5), none), "");
    EXPECT_FLOAT_EQ(image->FillAmount(), 1);
    // The string becomes the sprite's name.
    EXPECT_EQ(imageType->FindField("sprite")->apply(image, FieldValue::String("star"), none), "");
    EXPECT_EQ(image->sprite->name, "star");

    auto* button = o->AddComponent<Button>();
    int clicks = 0;
    // The listener counts by reference, so exactly one call must have happened by the time the
    // operation returns.
    button->onClick.AddListener([&] { ++clicks; });
    registry.Find("Button")->FindOperation("Press")->invoke(*button, OperationArg{});
    EXPECT_EQ(clicks, 1);
    EXPECT_NE(registry.Find("Button")->FindField("interactable"), nullptr);
    for (const char* name :
         {"RectTransform", "Canvas", "CanvasGroup", "RawImage", "Mask", "RectMask2D", "Toggle", "ToggleGroup",
          "Dropdown", "InputField", "ScrollRect", "GridLayoutGroup", "HorizontalLayoutGroup",
          "VerticalLayoutGroup", "ContentSizeFitter", "EventSystem"}) {
        // The name is streamed into the failure because the loop would otherwise not tell which
        // type is absent.
        EXPECT_NE(registry.Find(name), nullptr) << name;
    }
}

TEST(UiRegistration, EventsByName) {
    UiFixture f;
    SceneObject* o = f.MakeCanvas("Canvas");
    auto* button = o->AddComponent<Button>();
    auto* toggle = f.scene.CreateObject("T", o)->AddComponent<Toggle>();
    auto* dropdown = f.scene.CreateObject("D", o)->AddComponent<Dropdown>();
    auto* input = f.scene.CreateObject("I", o)->AddComponent<InputField>();
    auto* scroll = f.scene.CreateObject("S", o)->AddComponent<ScrollRect>();
    // Addresses are compared, so a copy of the event or another event of the same type would fail.
    EXPECT_EQ(FindVoidEvent(*button, "onClick"), &button->onClick);
    EXPECT_EQ(FindVoidEvent(*toggle, "onClick"), nullptr);
    EXPECT_EQ(FindBoolEvent(*toggle, "onValueChanged"), &toggle->onValueChanged);
    EXPECT_EQ(FindIntEvent(*dropdown, "onValueChanged"), &dropdown->onValueChanged);
    EXPECT_EQ(FindStringEvent(*input, "onEndEdit"), &input->onEndEdit);
    EXPECT_EQ(FindStringEvent(*input, "onValueChanged"), &input->onValueChanged);
    // The name exists on a button, but the lookup depends on the component it is given.
    EXPECT_EQ(FindStringEvent(*input, "onClick"), nullptr);
    EXPECT_EQ(FindVector2Event(*scroll, "onValueChanged"), &scroll->onValueChanged);
}

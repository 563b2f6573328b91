/*
 * Keeps a chosen index into a list of options, mirrors it in an optional caption text and image,
 * and builds the popup as new scene objects when it opens. Except in ClearOptions, the index
 * changes through Set, which clamps, refreshes the caption and may notify. Show puts a blocker and
 * a list under the root canvas, and their buttons call back into Hide and SetValue. The Ref to the
 * list doubles as the open state.
 */
#include "platform/engine/ui/Dropdown.h"

#include "platform/engine/Scene.h"
#include "platform/engine/registry/TypeBuilder.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/PointerEventData.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"

namespace {
// Anchors at the parent's opposite corners with zero position and size make the new rectangle
// cover its parent and follow its size.
RectTransform* Stretched(SceneObject& object) {
    auto* rect = object.AddComponent<RectTransform>();
    rect->SetLayoutValues({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    return rect;
}
} // namespace

void Dropdown::Start() {
    RefreshShownValue();
}

// The open list hangs under the canvas, not under the dropdown, so it has to be removed explicitly
// here.
void Dropdown::OnDisable() {
    Selectable::OnDisable();
    Hide();
}

void Dropdown::Set(int value, bool notify) {
    const int last = static_cast<int>(options.size()) - 1;
    // With three options a request for 7 becomes 2; with none the value becomes 0. The comparison
    // below uses the clamped value, so asking for 7 while 2 is chosen notifies nobody.
    value = last < 0 ? 0 : Mathf::Clamp(value, 0, last);
    if (value == value_)
        return;
    value_ = value;
    RefreshShownValue();
    if (notify)
        onValueChanged.Invoke(value_);
}

void Dropdown::RefreshShownValue() {
    // The options are public and can shrink without value_ following, so the index is checked here
    // and the caption goes blank when it is out of range.
    const bool has = value_ >= 0 && value_ < static_cast<int>(options.size());
    if (Text* caption = captionText.Get())
        caption->SetText(has ? options[static_cast<size_t>(value_)].text : "");
    if (Image* image = captionImage.Get()) {
        image->sprite = has ? options[static_cast<size_t>(value_)].image : nullptr;
        image->SetEnabled(image->sprite != nullptr);
    }
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (const std::string& t : texts)
        options.push_back({t, nullptr});
    RefreshShownValue();
}

void Dropdown::ClearOptions() {
    options.clear();
    // Written directly rather than through Set, so clearing does not raise onValueChanged.
    value_ = 0;
    RefreshShownValue();
}

void Dropdown::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left || !IsActiveAndEnabled() || !IsInteractable())
        return;
    Show();
}

void Dropdown::Show() {
    auto* rect = Object().GetComponent<RectTransform>();
    Canvas* canvas = rect ? rect->RootCanvas() : nullptr;
    if (IsExpanded() || !canvas || !IsActiveAndEnabled() || !IsInteractable())
        return;
    SceneObject& root = canvas->Object();
    Scene& scene = Object().GetScene();
    // The popup's buttons are not children of the dropdown, so their listeners hold this Ref and
    // test it before calling back.
    Ref<Dropdown> self(this);

    // Last children of the canvas, so that they lie over everything in it.
    SceneObject* blocker = scene.CreateObject("Blocker", &root);
    Stretched(*blocker);
    // Invisible, but still a raycast target by default, which is what lets the blocker's button
    // receive clicks outside the list.
    blocker->AddComponent<Image>()->color = Color::Clear();
    blocker->AddComponent<Button>()->onClick.AddListener([self] {
        if (self)
            self->Hide();
    });
    blocker_.Reset(blocker);

    const Rect own = rect->GetRect();
    // The list's pivot is its top left corner and is placed at the dropdown's lower left corner,
    // so the list hangs below it. With a 30 high dropdown and three options the list is 90 high
    // and the last item starts at -60.
    const Vector3 lowerLeft = root.GetTransform().InverseTransformPoint(rect->WorldCorners()[0]);
    const float itemHeight = own.height;
    // Created after the blocker: later siblings lie on top, and in the other order the blocker
    // would take the clicks meant for the items.
    SceneObject* list = scene.CreateObject("Dropdown List", &root);
    list->AddComponent<RectTransform>()->SetLayoutValues(
        {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, {lowerLeft.x, lowerLeft.y},
        {own.width, itemHeight * static_cast<float>(options.size())});
    list_.Reset(list);
    for (size_t i = 0; i < options.size(); ++i) {
        SceneObject* item = scene.CreateObject("Item " + std::to_string(i) + ": " + options[i].text, list);
        item->AddComponent<RectTransform>()->SetLayoutValues(
            {0, 1}, {1, 1}, {0.5f, 1}, {0, -itemHeight * static_cast<float>(i)}, {0, itemHeight});
        item->AddComponent<Image>();
        const int index = static_cast<int>(i);
        item->AddComponent<Button>()->onClick.AddListener([self, index] {
            if (!self)
                return;
            // Closing first resets the list Ref, so an onValueChanged listener already finds the
            // dropdown collapsed.
            self->Hide();
            self->SetValue(index);
        });
        SceneObject* label = scene.CreateObject("Item Label", item);
        Stretched(*label);
        auto* text = label->AddComponent<Text>();
        text->SetText(options[i].text);
        text->raycastTarget = false;
    }
}

void Dropdown::Hide() {
    if (SceneObject* list = list_.Get())
        Destroy(list);
    if (SceneObject* blocker = blocker_.Get())
        Destroy(blocker);
    list_.Reset(nullptr);
    blocker_.Reset(nullptr);
}

// Sprites do not pass through the "options" property; options set that way have a null image.
// Setting "value" clamps to the options present at that moment, so they have to be set first.
void Dropdown::Describe(TypeBuilder<Dropdown>& b) {
    // Options by their texts; the value without notifying.
    b.Include<Selectable>()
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
        .ARCLASS_FIELD(Dropdown, captionText)
        .ARCLASS_FIELD(Dropdown, captionImage)
        .ARCLASS_OPERATION(Dropdown, SetValue)
        .ARCLASS_OPERATION(Dropdown, RefreshShownValue)
        .ARCLASS_OPERATION(Dropdown, Show)
        .ARCLASS_OPERATION(Dropdown, Hide);
}

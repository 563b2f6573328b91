#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/engine/ui/Selectable.h"
#include "platform/engine/ui/Sprite.h"

template <class T> class TypeBuilder;

class Image;
class Text;

// A choice among options. The caption shows the chosen option; a click opens
// the list (one button per option under the dropdown, over a screen-wide
// blocker that closes it), and choosing an option sets the value.
class Dropdown : public Selectable, public IPointerClickHandler {
  public:
    static void Describe(TypeBuilder<Dropdown>& b);

    struct OptionData {
        std::string text;
        std::shared_ptr<const Sprite> image;
    };

    std::vector<OptionData> options;
    Ref<Text> captionText;
    Ref<Image> captionImage;
    Event<int> onValueChanged;

    int Value() const { return value_; }
    // Clamped to the options; raises onValueChanged on a change.
    void SetValue(int value) { Set(value, true); }
    void SetValueWithoutNotify(int value) { Set(value, false); }
    // Shows the chosen option in the caption.
    void RefreshShownValue();
    void AddOptions(const std::vector<std::string>& texts);
    void ClearOptions();

    void Show();
    void Hide();
    bool IsExpanded() const { return list_.Get() != nullptr; }

    void Start() override;
    void OnDisable() override;
    void OnPointerClick(PointerEventData& eventData) override;

  private:
    void Set(int value, bool notify);

    int value_ = 0;
    Ref<SceneObject> list_;
    Ref<SceneObject> blocker_;
};

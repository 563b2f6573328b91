#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/math/Color.h"
#include "platform/engine/ui/EventHandlers.h"
#include "platform/engine/ui/Graphic.h"

template <class T> class TypeBuilder;

// Tints of the target graphic per state.
struct ColorBlock {
    Color normalColor = Color::White();
    Color highlightedColor{0.961f, 0.961f, 0.961f, 1};
    Color pressedColor{0.784f, 0.784f, 0.784f, 1};
    Color selectedColor{0.961f, 0.961f, 0.961f, 1};
    Color disabledColor{0.784f, 0.784f, 0.784f, 0.502f};
    float colorMultiplier = 1;
};

// A control the user operates: interactable only when its own flag and every
// canvas group above it allow. Its state (normal, highlighted, pressed,
// selected, disabled) tints the target graphic, applied each frame after
// the behaviours ran. Selectables take presses, never drags, so a drag that
// starts on one goes to the scroll view around it.
class Selectable : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
  public:
    // What every control has; each kind Include<Selectable>s it.
    static void Describe(TypeBuilder<Selectable>& b);

    enum class Transition { None, ColorTint };

    bool interactable = true;
    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    // Defaults to the graphic on the same object.
    Ref<Graphic> targetGraphic;

    bool IsInteractable() const;
    bool IsPressed() const { return pointerDown_ && pointerInside_; }
    bool IsHighlighted() const { return pointerInside_; }
    bool IsSelected() const { return selected_; }
    // The tint of the current state.
    Color StateColor() const;

    void Awake() override;
    void LateUpdate() override;
    void OnDisable() override;

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;
    void OnSelect() override;
    void OnDeselect() override;

  private:
    bool pointerDown_ = false;
    bool pointerInside_ = false;
    bool selected_ = false;
};

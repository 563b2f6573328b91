#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/engine/math/Rect.h"
#include "platform/engine/math/Vector2.h"
#include "platform/engine/ui/EventHandlers.h"

template <class T> class TypeBuilder;

class RectTransform;

// A viewport that the user drags its content through. Elastic movement lets
// the content be pulled past its edges and springs it back; clamped keeps it
// inside; unrestricted lets it go anywhere. After a drag the content glides on
// with `velocity` (canvas units a second), slowing by decelerationRate each
// second. The drag handlers are virtual so that a scroll view can hand its
// drags to the ones around it.
class ScrollRect : public Behaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
  public:
    static void Describe(TypeBuilder<ScrollRect>& b);

    enum class MovementType { Unrestricted, Elastic, Clamped };

    Ref<RectTransform> content;
    // Defaults to the scroll view's own rectangle.
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    // Seconds the elastic spring takes to bring the content back.
    float elasticity = 0.1f;
    bool inertia = true;
    // Fraction of the velocity left after one second.
    float decelerationRate = 0.135f;
    // Canvas units per scroll-wheel step.
    float scrollSensitivity = 1;
    Vector2 velocity{0, 0};
    // Raised with the normalized position whenever the content or view moved.
    Event<Vector2> onValueChanged;

    // 0 is the left or bottom edge of the content in view, 1 the right or top.
    Vector2 NormalizedPosition() const;
    void SetNormalizedPosition(Vector2 position);
    float HorizontalNormalizedPosition() const { return NormalizedPosition().x; }
    void SetHorizontalNormalizedPosition(float value) { SetNormalizedPositionOnAxis(value, 0); }
    float VerticalNormalizedPosition() const { return NormalizedPosition().y; }
    void SetVerticalNormalizedPosition(float value) { SetNormalizedPositionOnAxis(value, 1); }
    bool IsDragging() const { return dragging_; }
    void StopMovement() { velocity = {0, 0}; }

    void LateUpdate() override;
    void OnDisable() override;

    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;
    void OnScroll(PointerEventData& eventData) override;

  private:
    RectTransform* ViewRect() const;
    // Bounds of the view and the content in the view's local space; content
    // smaller than the view is widened to it around the content's pivot.
    void Bounds(Rect& view, Rect& contentBounds) const;
    // How far the content, moved by delta, must move back to fill the view.
    Vector2 CalculateOffset(Vector2 delta) const;
    void SetContentAnchoredPosition(Vector2 position);
    void SetNormalizedPositionOnAxis(float value, int axis);
    static float RubberDelta(float overStretching, float viewSize);

    bool dragging_ = false;
    Vector2 pointerStartLocal_{0, 0};
    Vector2 contentStartPosition_{0, 0};
    bool hasPrevious_ = false;
    Vector2 previousPosition_{0, 0};
    Rect previousView_;
    Rect previousContent_;
};

/*
 * Scrolls a content rectangle behind a view by changing the content's anchored position. The drag
 * handlers note where the press began and place the content from there, while the wheel moves it
 * in steps. LateUpdate then does the work between events: it springs back or glides, measures the
 * drag's velocity for the glide after release, and reports changes. Bounds measures view and
 * content in the view's local space, and CalculateOffset turns that into the correction that
 * brings the content back within its limits.
 */
#include "platform/engine/ui/ScrollRect.h"

#include <cmath>

#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/registry/TypeBuilder.h"
#include "platform/engine/ui/PointerEventData.h"
#include "platform/engine/ui/RectTransform.h"

namespace {
// These helpers let one loop serve both directions: axis 0 is horizontal, 1 is vertical.
float Get(Vector2 v, int axis) {
    return axis == 0 ? v.x : v.y;
}
void Put(Vector2& v, int axis, float value) {
    (axis == 0 ? v.x : v.y) = value;
}
float Min(const Rect& r, int axis) {
    return axis == 0 ? r.xMin() : r.yMin();
}
float Max(const Rect& r, int axis) {
    return axis == 0 ? r.xMax() : r.yMax();
}
float Size(const Rect& r, int axis) {
    return axis == 0 ? r.width : r.height;
}
} // namespace

RectTransform* ScrollRect::ViewRect() const {
    // Without a viewport the scroll rect's own rectangle is the view.
    if (RectTransform* v = viewport.Get())
        return v;
    return Object().GetComponent<RectTransform>();
}

void ScrollRect::Bounds(Rect& view, Rect& contentBounds) const {
    RectTransform* viewRect = ViewRect();
    RectTransform* c = content.Get();
    // GetRect also refreshes the view's Transform, so it has to come before the matrix below is
    // taken.
    view = viewRect ? viewRect->GetRect() : Rect{};
    // Equal rectangles leave nothing hidden and nothing to correct, so callers need no case of
    // their own for missing content.
    if (!c || !viewRect) {
        contentBounds = view;
        return;
    }
    const Matrix4x4 toView = viewRect->GetTransform().WorldToLocalMatrix();
    Vector2 lo{Mathf::Infinity, Mathf::Infinity};
    Vector2 hi{-Mathf::Infinity, -Mathf::Infinity};
    for (Vector3 corner : c->WorldCorners()) {
        const Vector3 p = toView.MultiplyPoint3x4(corner);
        lo = Vector2::Min(lo, {p.x, p.y});
        hi = Vector2::Max(hi, {p.x, p.y});
    }
    Vector2 size = hi - lo;
    Vector2 center = (lo + hi) * 0.5f;
    const Vector2 excess = view.size() - size;
    const Vector2 pivot = c->Pivot();
    for (int axis = 0; axis < 2; ++axis) {
        // Content smaller than the view is treated as filling it, with the padding placed
        // according to the content's pivot. In a view 300 high, content from -100 to 0 with pivot
        // y 1 has an excess of 200: the center goes from -50 to -150 and the bounds become -300 to
        // 0, so the top edge stays put.
        if (Get(excess, axis) > 0) {
            Put(center, axis, Get(center, axis) - Get(excess, axis) * (Get(pivot, axis) - 0.5f));
            Put(size, axis, Get(view.size(), axis));
        }
    }
    contentBounds = {center.x - size.x * 0.5f, center.y - size.y * 0.5f, size.x, size.y};
}

// Takes a move that hasn't been made yet and returns what must be added to it to leave no gap at
// an edge. With the view at 0 to 100 and the content at 0 to 300, a delta of 20 to the right opens
// a gap on the left, minOffset is -20, and that is the result.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset{0, 0};
    if (movementType == MovementType::Unrestricted)
        return offset;
    Rect view;
    Rect bounds;
    Bounds(view, bounds);
    const bool enabled[2] = {horizontal, vertical};
    for (int axis = 0; axis < 2; ++axis) {
        if (!enabled[axis])
            continue;
        const float minOffset = Min(view, axis) - (Min(bounds, axis) + Get(delta, axis));
        const float maxOffset = Max(view, axis) - (Max(bounds, axis) + Get(delta, axis));
        // Horizontally the left edge wins, vertically the top edge, when the
        // content is smaller than the view.
        if (axis == 0) {
            if (minOffset < -0.001f) {
                offset.x = minOffset;
            } else if (maxOffset > 0.001f) {
                offset.x = maxOffset;
            }
        } else {
            if (maxOffset > 0.001f) {
                offset.y = maxOffset;
            } else if (minOffset < -0.001f) {
                offset.y = minOffset;
            }
        }
    }
    return offset;
}

float ScrollRect::RubberDelta(float overStretching, float viewSize) {
    // Also keeps the division below from dividing by zero.
    if (viewSize == 0)
        return 0;
    // The pull grows ever more slowly and stays below the view size. Stretching 100 past the edge
    // of a view of 200 gives (1 - 1 / 1.275) * 200, about 43.
    return (1 - 1 / (std::fabs(overStretching) * 0.55f / viewSize + 1)) * viewSize *
           Mathf::Sign(overStretching);
}

// An axis that may not scroll keeps its current value, whatever the caller worked out for it.
void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
    RectTransform* c = content.Get();
    if (!c)
        return;
    const Vector2 current = c->AnchoredPosition();
    if (!horizontal)
        position.x = current.x;
    if (!vertical)
        position.y = current.y;
    if (position != current)
        c->SetAnchoredPosition(position);
}

Vector2 ScrollRect::NormalizedPosition() const {
    Rect view;
    Rect bounds;
    Bounds(view, bounds);
    Vector2 result;
    for (int axis = 0; axis < 2; ++axis) {
        const float hidden = Size(bounds, axis) - Size(view, axis);
        // With nothing hidden there is no range to divide by, so the result is one end or the
        // other.
        if (hidden <= 0) {
            Put(result, axis, Min(view, axis) > Min(bounds, axis) ? 1.0f : 0.0f);
        } else {
            // 0 shows the left or bottom end, 1 the right or top. With the view at 0 to 100 and
            // the content at -50 to 250, 200 is hidden and the result is 50 / 200 = 0.25.
            Put(result, axis, (Min(view, axis) - Min(bounds, axis)) / hidden);
        }
    }
    return result;
}

void ScrollRect::SetNormalizedPosition(Vector2 position) {
    SetNormalizedPositionOnAxis(position.x, 0);
    SetNormalizedPositionOnAxis(position.y, 1);
}

void ScrollRect::SetNormalizedPositionOnAxis(float value, int axis) {
    RectTransform* c = content.Get();
    if (!c)
        return;
    Rect view;
    Rect bounds;
    Bounds(view, bounds);
    const float hidden = Size(bounds, axis) - Size(view, axis);
    // The reverse of NormalizedPosition: with the view starting at 0 and 200 hidden, 0.25 puts the
    // content's lower edge at -50. The value isn't clamped, so one outside 0 to 1 goes past the
    // edge.
    const float wantedMin = Min(view, axis) - value * hidden;
    Vector2 position = c->AnchoredPosition();
    const float moved = Get(position, axis) + wantedMin - Min(bounds, axis);
    // Differences up to 0.01 are ignored, which also leaves the velocity alone; a real jump ends
    // any glide.
    if (std::fabs(Get(position, axis) - moved) > 0.01f) {
        Put(position, axis, moved);
        c->SetAnchoredPosition(position);
        velocity = {0, 0};
    }
}

void ScrollRect::OnDisable() {
    // A drag cut short by disabling must not go on, nor a glide resume, when the component is
    // enabled again.
    dragging_ = false;
    velocity = {0, 0};
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left)
        return;
    // A press stops content that is still gliding, before it is known whether a drag follows.
    velocity = {0, 0};
}

void ScrollRect::OnBeginDrag(PointerEventData& eventData) {
    RectTransform* view = ViewRect();
    RectTransform* c = content.Get();
    if (eventData.button != PointerButton::Left || !IsActiveAndEnabled() || !view || !c)
        return;
    // From the press, not from where the drag threshold was crossed, so that
    // the content stays under the finger.
    const std::optional<Vector2> local = view->ScreenPointToLocal(eventData.pressPosition);
    if (!local)
        return;
    // The two start values belong together: OnDrag adds the pointer's travel since the first to
    // the second.
    pointerStartLocal_ = *local;
    contentStartPosition_ = c->AnchoredPosition();
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
    RectTransform* view = ViewRect();
    RectTransform* c = content.Get();
    if (!dragging_ || eventData.button != PointerButton::Left || !IsActiveAndEnabled() || !view || !c)
        return;
    const std::optional<Vector2> local = view->ScreenPointToLocal(eventData.position);
    if (!local)
        return;
    // Counted from the start of the drag and not from the last event, so clamping and rubber
    // stretch don't build up, and the content returns when the pointer does.
    Vector2 position = contentStartPosition_ + (*local - pointerStartLocal_);
    const Vector2 offset = CalculateOffset(position - c->AnchoredPosition());
    // Puts the content exactly on its limit. In elastic mode the lines below give back part of the
    // pull: 100 too far in a view of 200 ends up about 43 past the edge.
    position += offset;
    if (movementType == MovementType::Elastic) {
        const Rect viewBounds = view->GetRect();
        if (offset.x != 0)
            position.x -= RubberDelta(offset.x, viewBounds.width);
        if (offset.y != 0)
            position.y -= RubberDelta(offset.y, viewBounds.height);
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left)
        return;
    // The velocity is left as LateUpdate last measured it; that is what the content glides on
    // with.
    dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& eventData) {
    RectTransform* c = content.Get();
    if (!IsActiveAndEnabled() || !c)
        return;
    Vector2 delta = eventData.scrollDelta;
    // Wheel up shows what is above: the content moves down.
    delta.y *= -1;
    // With one direction enabled, the stronger wheel axis drives it, so a sideways wheel can
    // scroll a vertical list.
    if (vertical && !horizontal) {
        if (std::fabs(delta.x) > std::fabs(delta.y))
            delta.y = delta.x;
        delta.x = 0;
    }
    if (horizontal && !vertical) {
        if (std::fabs(delta.y) > std::fabs(delta.x))
            delta.x = delta.y;
        delta.y = 0;
    }
    Vector2 position = c->AnchoredPosition() + delta * scrollSensitivity;
    // Only clamped mode is corrected here; in elastic mode the wheel may overshoot, and LateUpdate
    // brings the content back.
    if (movementType == MovementType::Clamped)
        position += CalculateOffset(position - c->AnchoredPosition());
    SetContentAnchoredPosition(position);
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content.Get();
    if (!c)
        return;
    const float dt = Time::UnscaledDeltaTime();
    const Vector2 offset = CalculateOffset(Vector2::Zero());
    if (!dragging_ && dt > 0 && (offset != Vector2::Zero() || velocity != Vector2::Zero())) {
        Vector2 position = c->AnchoredPosition();
        for (int axis = 0; axis < 2; ++axis) {
            float speed = Get(velocity, axis);
            // Past an edge the spring takes the place of inertia on that axis, starting from the
            // present speed so that a glide runs into it smoothly.
            if (movementType == MovementType::Elastic && Get(offset, axis) != 0) {
                Put(position, axis,
                    Mathf::SmoothDamp(Get(position, axis), Get(position, axis) + Get(offset, axis), speed,
                                      elasticity, Mathf::Infinity, dt));
                if (std::fabs(speed) < 1)
                    speed = 0;
            } else if (inertia) {
                // The rate is the share of speed left after one second, whatever the frame rate:
                // with 0.25, half a second leaves half the speed.
                speed *= std::pow(decelerationRate, dt);
                // Decay by a factor alone would hardly ever reach zero; below one unit per second
                // the axis stops.
                if (std::fabs(speed) < 1)
                    speed = 0;
                Put(position, axis, Get(position, axis) + speed * dt);
            } else {
                speed = 0;
            }
            Put(velocity, axis, speed);
        }
        // Both axes are corrected together before anything is applied, so the content is never
        // placed outside its limits in between.
        if (movementType == MovementType::Clamped)
            position += CalculateOffset(position - c->AnchoredPosition());
        SetContentAnchoredPosition(position);
    }
    if (dragging_ && inertia && dt > 0 && hasPrevious_) {
        const Vector2 measured = (c->AnchoredPosition() - previousPosition_) / dt;
        // Blending evens out single jerky frames: at a dt of 0.02 each new measurement counts for
        // 20 percent.
        velocity = Vector2::Lerp(velocity, measured, dt * 10);
    }
    Rect view;
    Rect bounds;
    // Measured again because the content may have moved above.
    Bounds(view, bounds);
    const Vector2 position = c->AnchoredPosition();
    if (!hasPrevious_ || view != previousView_ || bounds != previousContent_ ||
        position != previousPosition_) {
        // The first pass only records a state to compare with. The position stored below was read
        // before this call, so a listener that moves the content causes another report on the next
        // pass.
        if (hasPrevious_)
            onValueChanged.Invoke(NormalizedPosition());
        previousView_ = view;
        previousContent_ = bounds;
        previousPosition_ = position;
        hasPrevious_ = true;
    }
}

// Registers the settings and StopMovement; the velocity, the drag state and onValueChanged are not
// among them.
void ScrollRect::Describe(TypeBuilder<ScrollRect>& b) {
    b.ARCLASS_FIELD(ScrollRect, content)
        .ARCLASS_FIELD(ScrollRect, viewport)
        .ARCLASS_FIELD(ScrollRect, horizontal)
        .ARCLASS_FIELD(ScrollRect, vertical)
        .ARCLASS_FIELD(ScrollRect, movementType, {"Unrestricted", "Elastic", "Clamped"})
        .ARCLASS_FIELD(ScrollRect, elasticity)
        .ARCLASS_FIELD(ScrollRect, inertia)
        .ARCLASS_FIELD(ScrollRect, decelerationRate)
        .ARCLASS_FIELD(ScrollRect, scrollSensitivity)
        .ARCLASS_OPERATION(ScrollRect, StopMovement);
}

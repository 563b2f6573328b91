#pragma once

#include <array>
#include <optional>

#include "platform/engine/Component.h"
#include "platform/engine/math/Math.h"

class Canvas;

enum class RectAxis { Horizontal, Vertical };

// The rectangle of a UI object inside its parent's rectangle: anchors (fractions
// of the parent), a pivot (fraction of itself), the pivot's offset from the
// anchors and the size beyond the anchors' span. Units are canvas units.
//
// The anchored position is the truth; the object's Transform local position is
// derived from it whenever the rectangle is read, and a move made through the
// Transform (position = pointer, local position = zero) is taken over as a change
// of the anchored position. Nothing is cached, so a new screen size or a parent
// resized by a layout is seen at the next read.
class RectTransform : public Component {
  public:
    Vector2 AnchorMin() const { return anchorMin_; }
    void SetAnchorMin(Vector2 v);
    Vector2 AnchorMax() const { return anchorMax_; }
    void SetAnchorMax(Vector2 v);
    Vector2 Pivot() const { return pivot_; }
    void SetPivot(Vector2 v);
    Vector2 AnchoredPosition() const;
    void SetAnchoredPosition(Vector2 v);
    Vector2 SizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(Vector2 v);
    // Lower-left and upper-right corners relative to the anchors.
    Vector2 OffsetMin() const;
    void SetOffsetMin(Vector2 v);
    Vector2 OffsetMax() const;
    void SetOffsetMax(Vector2 v);
    // Makes the rectangle `size` long on the axis with the anchors as they are.
    void SetSizeWithCurrentAnchors(RectAxis axis, float size);

    // The rectangle in its own local space: the pivot is the origin.
    Rect GetRect() const;
    // Screen pixels, origin bottom left: the bounds of the four projected corners
    // for the current screen size; empty when the object is under no canvas.
    Rect ScreenRect() const;
    // Corners in world space: lower left, upper left, upper right, lower right.
    std::array<Vector3, 4> WorldCorners() const;
    // The point of this rectangle's plane under a screen point, in local space;
    // nothing when the point is not on the plane (no canvas, a world-space
    // canvas without a camera, a collapsed scale).
    std::optional<Vector2> ScreenPointToLocal(Vector2 screen) const;
    bool ContainsScreenPoint(Vector2 screen) const;

    // The root canvas above (or on) this object, if any.
    Canvas* RootCanvas() const;
    RectTransform* ParentRect() const;

    // Brings the object's Transform up to date with the anchors, the parent's
    // rectangle and the screen (also the parents', first).
    void Refresh() const;

    // Used by layout groups and fitters while they lay out: no refresh.
    void SetLayoutValues(Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 anchoredPosition,
                         Vector2 sizeDelta);
    void SetLayoutSizeWithCurrentAnchors(RectAxis axis, float size);
    // Takes another rect's values as they stand after its refresh, with one
    // refresh in all (copies of templates).
    void CopyLayoutFrom(const RectTransform& other);
    Rect RectForLayout() const { return LocalRect(); }
    Vector2 AnchoredPositionForLayout() const { return anchoredPosition_; }

  private:
    // Without a refresh: callers have refreshed the chain.
    Rect LocalRect() const;
    Rect RectIn(Vector2 parentSize) const;
    Vector2 ParentSize() const;
    // Refresh(), giving the rectangle it leaves: each level hands its own to its
    // children, so that no level measures the chain above it again.
    Rect RefreshChain() const;
    void WriteTransform(const Rect& parent) const;

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    mutable Vector2 anchoredPosition_{0, 0};
    Vector2 sizeDelta_{100, 100};
    // The local position last written to the Transform; a different value there
    // is a move made through the Transform.
    mutable std::optional<Vector2> written_;
};

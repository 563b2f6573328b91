#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/math/Math.h"

template <class T> class TypeBuilder;

class Canvas;
class ContentSizeFitter;
class LayoutGroup;
class SceneObject;

enum class RectAxis { Horizontal, Vertical };

// The rectangle of a UI object inside its parent's rectangle: anchors (fractions
// of the parent), a pivot (fraction of itself), the pivot's offset from the
// anchors and the size beyond the anchors' span. Units are canvas units.
//
// The anchored position is the truth; the object's Transform local position is
// derived from it whenever the rectangle is read, and a move made through the
// Transform (position = pointer, local position = zero) is taken over as a change
// of the anchored position. Every read walks up the parents, so a new screen
// size or a parent resized by a layout is seen at the next read; each level only
// does a few checks unless something under it changed, because layout groups
// redo their children only when a child, the group's settings or its rectangle
// changed since they last did.
class RectTransform : public Component {
  public:
    static void Describe(TypeBuilder<RectTransform>& b);

    // Tells the layout it was in that a child went away.
    ~RectTransform() override;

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
    // Against the parent's size as of the last refresh.
    void SetLayoutSizeWithCurrentAnchors(RectAxis axis, float size);
    // Takes another rect's values as they stand after its refresh, with at
    // most one refresh in all (copies of templates).
    void CopyLayoutFrom(const RectTransform& other);
    // The rectangle as of the last refresh of the chain (with the values as
    // they are now).
    Rect RectForLayout() const { return LocalRect(); }
    Vector2 AnchoredPositionForLayout() const { return anchoredPosition_; }
    // Changes whenever a child's values change (its setters, a layout, a
    // fitter, a move through its Transform) or a child's rect goes away:
    // layout groups compare it to know whether their children are as they
    // left them.
    std::uint64_t ChildValuesVersion() const { return childValuesVersion_; }
    // Fitters, layout groups and canvases call this when they are enabled or
    // disabled: the rect on their object looks for them again.
    static void LayoutComponentsChanged(const SceneObject& object);

  private:
    // A behaviour beside this rect as last looked up.
    template <class T> struct Found {
        Ref<T> ref;
        bool present = false;
    };
    // Without a refresh: callers have refreshed the chain.
    Rect LocalRect() const { return RectIn(parentSize_); }
    Rect RectIn(Vector2 parentSize) const;
    // Refresh(), giving the rectangle it leaves: each level hands its own to its
    // children, so that no level measures the chain above it again.
    Rect RefreshChain() const;
    void WriteTransform(const Rect& parent) const;
    // True when a refresh would leave the five values as they are: no move
    // through the Transform to take in, and no fitter, canvas or parent's
    // layout group to set them.
    bool ValuesStand() const;
    // Assigns the five values; tells the parent when one of them changed.
    void Assign(Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 anchoredPosition,
                Vector2 sizeDelta);
    void TellParent() const;
    // The parent's rect, remembered so that the destructor can still find it
    // once the object is detached.
    RectTransform* TrackParent() const;
    RectTransform* Remember(RectTransform* parent) const;
    // The fitter, group and canvas on this object, looked up again only when
    // the object's components came or went or one of them was enabled: reads
    // ask for them at every level.
    void FindLayoutComponents() const;
    template <class T> static bool Lost(const Found<T>& found);
    template <class T> void Look(Found<T>& found) const;
    ContentSizeFitter* ActiveFitter() const;
    LayoutGroup* ActiveGroup() const;
    Canvas* OwnCanvas() const;

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    mutable Vector2 anchoredPosition_{0, 0};
    Vector2 sizeDelta_{100, 100};
    // The local position last written to the Transform; a different value there
    // is a move made through the Transform.
    mutable std::optional<Vector2> written_;
    // The parent's size at the last refresh.
    mutable Vector2 parentSize_{0, 0};
    mutable Ref<RectTransform> parent_;
    std::uint64_t childValuesVersion_ = 0;
    mutable bool componentsFound_ = false;
    mutable std::size_t componentCount_ = 0;
    mutable Found<ContentSizeFitter> fitter_;
    mutable Found<LayoutGroup> group_;
    mutable Found<Canvas> canvas_;
};

/*
 * Turns anchors, pivot, anchored position and size delta into a local position and a rectangle,
 * and answers world and screen queries from them. Reads go through RefreshChain, which settles the
 * parents first, lets the parent's layout group and this object's fitter set values, and then
 * writes the Transform. Value changes pass through Assign, which stamps the parent's
 * childValuesVersion_ when something really changed. The ForLayout and SetLayout methods skip the
 * refresh, since they run in the middle of one and rely on what it has stored so far.
 */
#include "platform/engine/ui/RectTransform.h"

#include <atomic>

#include "platform/engine/SceneObject.h"
#include "platform/engine/registry/TypeBuilder.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/CanvasCamera.h"
#include "platform/engine/ui/ContentSizeFitter.h"
#include "platform/engine/ui/LayoutGroup.h"

namespace {
// Each axis has its own fraction: from (0, 0) to (1, 1) with t (0.25, 1) gives (0.25, 1).
Vector2 Lerp(Vector2 a, Vector2 b, Vector2 t) {
    return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y};
}

// Puts the pivot at the origin: size (100, 40) with pivot (0.5, 0) spans x -50 to 50 and y 0 to
// 40.
Rect SizedAroundPivot(Vector2 size, Vector2 pivot) {
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

// A component that is still there (not destroyed, nor waiting to be).
template <class T> T* Live(const Ref<T>& ref) {
    T* target = ref.Get();
    return target && target->IsAlive() ? target : nullptr;
}

// One sequence for every rect, so that a rect replaced on an object never
// repeats a number its predecessor showed a layout group.
std::uint64_t NextVersion() {
    // Relaxed order is enough because only the uniqueness of the number matters. The first one
    // handed out is 1, so 0 stays the mark of a rect whose children have never reported anything.
    static std::atomic<std::uint64_t> next{0};
    return next.fetch_add(1, std::memory_order_relaxed) + 1;
}
} // namespace

RectTransform::~RectTransform() {
    // Destroyed with its object, which is detached by now: the parent it was
    // last laid out in is the one to tell.
    if (RectTransform* parent = parent_.Get())
        parent->childValuesVersion_ = NextVersion();
}

// Setters first bring the Transform's state in, so that a move made through it
// is kept, then change the value; the next read writes the Transform again.
void RectTransform::SetAnchorMin(Vector2 v) {
    Refresh();
    Assign(v, anchorMax_, pivot_, anchoredPosition_, sizeDelta_);
}
void RectTransform::SetAnchorMax(Vector2 v) {
    Refresh();
    Assign(anchorMin_, v, pivot_, anchoredPosition_, sizeDelta_);
}
void RectTransform::SetPivot(Vector2 v) {
    Refresh();
    Assign(anchorMin_, anchorMax_, v, anchoredPosition_, sizeDelta_);
}
Vector2 RectTransform::AnchoredPosition() const {
    Refresh();
    return anchoredPosition_;
}
void RectTransform::SetAnchoredPosition(Vector2 v) {
    Refresh();
    Assign(anchorMin_, anchorMax_, pivot_, v, sizeDelta_);
    // Writes the Transform at once, so that code reading it directly sees the move. The anchor,
    // pivot and size delta setters leave that to the next read.
    Refresh();
}
void RectTransform::SetSizeDelta(Vector2 v) {
    Refresh();
    Assign(anchorMin_, anchorMax_, pivot_, anchoredPosition_, v);
}

Vector2 RectTransform::OffsetMin() const {
    Refresh();
    // With anchored position 10, size delta 100 and pivot 0.5 on an axis, the lower offset is -40
    // and the upper one 60.
    return anchoredPosition_ - Vector2::Scale(sizeDelta_, pivot_);
}
void RectTransform::SetOffsetMin(Vector2 v) {
    const Vector2 offset = v - OffsetMin();
    // Shifting the position by the part of the offset beyond the pivot keeps the opposite corner
    // still. With pivot 0.5, raising the lower offset by 20 shrinks the size by 20 and moves the
    // position by 10, so the upper offset is unchanged. OffsetMin has already refreshed, so the
    // members are current.
    Assign(anchorMin_, anchorMax_, pivot_,
           anchoredPosition_ + Vector2::Scale(offset, Vector2::One() - pivot_), sizeDelta_ - offset);
    Refresh();
}
Vector2 RectTransform::OffsetMax() const {
    Refresh();
    return anchoredPosition_ + Vector2::Scale(sizeDelta_, Vector2::One() - pivot_);
}
void RectTransform::SetOffsetMax(Vector2 v) {
    const Vector2 offset = v - OffsetMax();
    // The mirror of SetOffsetMin: the position moves by the pivot's share, which leaves the
    // lower-left corner where it was.
    Assign(anchorMin_, anchorMax_, pivot_, anchoredPosition_ + Vector2::Scale(offset, pivot_),
           sizeDelta_ + offset);
    Refresh();
}

void RectTransform::CopyLayoutFrom(const RectTransform& other) {
    if (!other.ValuesStand())
        other.Refresh();
    SetLayoutValues(other.anchorMin_, other.anchorMax_, other.pivot_, other.anchoredPosition_,
                    other.sizeDelta_);
}

void RectTransform::SetSizeWithCurrentAnchors(RectAxis axis, float size) {
    Refresh();
    SetLayoutSizeWithCurrentAnchors(axis, size);
}

void RectTransform::SetLayoutSizeWithCurrentAnchors(RectAxis axis, float size) {
    Vector2 sizeDelta = sizeDelta_;
    if (axis == RectAxis::Horizontal) {
        sizeDelta.x = size - parentSize_.x * (anchorMax_.x - anchorMin_.x);
    } else {
        sizeDelta.y = size - parentSize_.y * (anchorMax_.y - anchorMin_.y);
    }
    Assign(anchorMin_, anchorMax_, pivot_, anchoredPosition_, sizeDelta);
}

void RectTransform::SetLayoutValues(Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
                                    Vector2 anchoredPosition, Vector2 sizeDelta) {
    // Also when nothing changes: a layout group may have taken this rect in
    // without a read of it, and must hear of its destruction.
    TrackParent();
    Assign(anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta);
}

void RectTransform::Assign(Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 anchoredPosition,
                           Vector2 sizeDelta) {
    // Writing the same values again must not raise the parent's version, or a layout group that
    // repeats its own result would look changed at each read.
    if (anchorMin == anchorMin_ && anchorMax == anchorMax_ && pivot == pivot_ &&
        anchoredPosition == anchoredPosition_ && sizeDelta == sizeDelta_)
        return;
    anchorMin_ = anchorMin;
    anchorMax_ = anchorMax;
    pivot_ = pivot;
    anchoredPosition_ = anchoredPosition;
    sizeDelta_ = sizeDelta;
    TellParent();
}

void RectTransform::TellParent() const {
    if (RectTransform* parent = TrackParent())
        parent->childValuesVersion_ = NextVersion();
}

RectTransform* RectTransform::TrackParent() const {
    return Remember(ParentRect());
}

RectTransform* RectTransform::Remember(RectTransform* parent) const {
    if (parent_.Get() != parent)
        parent_.Reset(parent);
    return parent;
}

bool RectTransform::ValuesStand() const {
    // While written_ is empty there is nothing to compare with, so the Transform's position
    // doesn't count as a move.
    const Vector3 current = GetTransform().LocalPosition();
    const bool moved = written_ && (current.x != written_->x || current.y != written_->y);
    if (moved || ActiveFitter() || OwnCanvas())
        return false;
    const RectTransform* parent = ParentRect();
    return !parent || !parent->ActiveGroup();
}

RectTransform* RectTransform::ParentRect() const {
    SceneObject* parent = Object().Parent();
    if (!parent)
        return nullptr;
    // The remembered rect serves only while it is alive and still sits on the object's present
    // parent; after a change of parent it is looked up again.
    if (RectTransform* known = Live(parent_); known && &known->Object() == parent)
        return known;
    return parent->GetComponent<RectTransform>();
}

void RectTransform::LayoutComponentsChanged(const SceneObject& object) {
    // Only drops the cached answer; the lookup itself waits for the next FindLayoutComponents.
    if (auto* rect = object.GetComponent<RectTransform>())
        rect->componentsFound_ = false;
}

template <class T> bool RectTransform::Lost(const Found<T>& found) {
    // A component that was absent at the last lookup can't be lost. Without the present flag its
    // null ref would force a new lookup on every read.
    return found.present && !Live(found.ref);
}

template <class T> void RectTransform::Look(Found<T>& found) const {
    T* component = Object().GetComponent<T>();
    found.ref.Reset(component);
    found.present = component != nullptr;
}

void RectTransform::FindLayoutComponents() const {
    // The count notices components added or removed. It would miss a swap that leaves the number
    // the same, which the Lost checks catch when the one that went was a fitter, group or canvas.
    const std::size_t count = Object().Components().size();
    if (componentsFound_ && count == componentCount_ && !Lost(fitter_) && !Lost(group_) && !Lost(canvas_))
        return;
    Look(fitter_);
    Look(group_);
    Look(canvas_);
    componentsFound_ = true;
    componentCount_ = count;
}

ContentSizeFitter* RectTransform::ActiveFitter() const {
    FindLayoutComponents();
    ContentSizeFitter* fitter = Live(fitter_.ref);
    // The enabled state is asked for on every call and never cached; a disabled fitter counts as
    // none.
    return fitter && fitter->IsActiveAndEnabled() ? fitter : nullptr;
}

LayoutGroup* RectTransform::ActiveGroup() const {
    FindLayoutComponents();
    LayoutGroup* group = Live(group_.ref);
    return group && group->IsActiveAndEnabled() ? group : nullptr;
}

// Unlike the fitter and the group, a canvas counts here even while disabled.
Canvas* RectTransform::OwnCanvas() const {
    FindLayoutComponents();
    return Live(canvas_.ref);
}

Canvas* RectTransform::RootCanvas() const {
    // Goes on to the top of the hierarchy, each canvas replacing the one found below it, so nested
    // canvases never win.
    Canvas* root = nullptr;
    for (const SceneObject* o = &Object(); o; o = o->Parent()) {
        if (auto* c = o->GetComponent<Canvas>())
            root = c;
    }
    return root;
}

Rect RectTransform::RectIn(Vector2 parentSize) const {
    // The anchors' share of the parent plus the size delta: parent width 800, anchors 0 and 1 and
    // a delta of -20 give 780, which with pivot 0.5 spans -390 to 390.
    const Vector2 size = Vector2::Scale(parentSize, anchorMax_ - anchorMin_) + sizeDelta_;
    return SizedAroundPivot(size, pivot_);
}

void RectTransform::Refresh() const {
    RefreshChain();
}

// The order matters: the parent's rectangle must be final before its group arranges the children,
// and the group and fitter must be done before the position is derived from the values they set.
Rect RectTransform::RefreshChain() const {
    // Reads bring the layout up to date; the component itself is never const.
    auto& self = const_cast<RectTransform&>(*this);
    Rect parentRect{};
    RectTransform* parent = ParentRect();
    LayoutGroup* group = nullptr;
    if (parent) {
        parentRect = parent->RefreshChain();
        Remember(parent);
        group = parent->ActiveGroup();
        if (group)
            group->Arrange(*parent);
    }
    // Has to be current before the fitter runs, because SetLayoutSizeWithCurrentAnchors works out
    // the size delta from it. Without a parent rect it is zero, and the size delta alone is the
    // size.
    parentSize_ = parentRect.size();
    if (ContentSizeFitter* fitter = ActiveFitter()) {
        const Vector2 before = sizeDelta_;
        fitter->Fit(self);
        // The siblings make room for the new size in this same read.
        if (group && sizeDelta_ != before)
            group->Arrange(*parent);
    }
    Canvas* canvas = OwnCanvas();
    if (canvas && canvas->IsRootCanvas()) {
        // A world-space canvas stands where its Transform puts it (a label beside a part).
        if (canvas->IsScreenSpace())
            canvas->PlaceOnScreen(self);
        // A root canvas's Transform isn't derived from its anchors. Forgetting the last written
        // position keeps a later WriteTransform from taking the canvas's placement for a move.
        written_.reset();
    } else {
        WriteTransform(parentRect);
    }
    // Measured last, so that values changed by the group, the fitter or the canvas are included.
    return RectIn(parentRect.size());
}

void RectTransform::WriteTransform(const Rect& parent) const {
    Transform& t = GetTransform();
    const Vector3 current = t.LocalPosition();
    // The anchor point in the parent's local space, whose origin is the parent's pivot. A parent
    // 200 wide with pivot 0.5 starts at -100, so with both anchors at 0 the point is -100, and an
    // anchored position of 30 gives local x -70.
    const Vector2 anchorPoint =
        parent.position() + Vector2::Scale(parent.size(), Lerp(anchorMin_, anchorMax_, pivot_));
    if (written_ && (current.x != written_->x || current.y != written_->y)) {
        // Moved through the Transform: keep the placement exactly as it was set.
        anchoredPosition_ = Vector2{current.x, current.y} - anchorPoint;
        // Recording the new position makes this move count once. With the anchor point at -100, a
        // Transform moved to 0 becomes an anchored position of 100, and the parent is told so that
        // its layout group can react.
        written_ = Vector2{current.x, current.y};
        TellParent();
        return;
    }
    const Vector2 local = anchorPoint + anchoredPosition_;
    // Only x and y come from the layout; z stays as it was set on the Transform.
    t.SetLocalPosition({local.x, local.y, current.z});
    written_ = local;
}

Rect RectTransform::GetRect() const {
    return RefreshChain();
}

std::array<Vector3, 4> RectTransform::WorldCorners() const {
    // Must come before the matrix is read, since it writes the Transforms of this object and of
    // the rects above it.
    const Rect r = RefreshChain();
    const Matrix4x4 m = GetTransform().LocalToWorldMatrix();
    return {m.MultiplyPoint3x4({r.xMin(), r.yMin(), 0}), m.MultiplyPoint3x4({r.xMin(), r.yMax(), 0}),
            m.MultiplyPoint3x4({r.xMax(), r.yMax(), 0}), m.MultiplyPoint3x4({r.xMax(), r.yMin(), 0})};
}

Rect RectTransform::ScreenRect() const {
    const Canvas* canvas = RootCanvas();
    if (!canvas)
        return {};
    const CanvasCamera* camera = canvas->IsScreenSpace() ? nullptr : canvas->Camera();
    if (!canvas->IsScreenSpace() && !camera)
        return {};
    Vector2 lo{Mathf::Infinity, Mathf::Infinity};
    Vector2 hi{-Mathf::Infinity, -Mathf::Infinity};
    // All four corners are needed: under rotation or perspective any of them can be the outermost.
    for (Vector3 corner : WorldCorners()) {
        const Vector3 s = camera ? camera->WorldToScreenPoint(corner) : corner;
        lo = Vector2::Min(lo, {s.x, s.y});
        hi = Vector2::Max(hi, {s.x, s.y});
    }
    return Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y);
}

std::optional<Vector2> RectTransform::ScreenPointToLocal(Vector2 screen) const {
    const Canvas* canvas = RootCanvas();
    if (!canvas)
        return std::nullopt;
    Refresh();
    const Transform& t = GetTransform();
    const Vector3 scale = t.LossyScale();
    // A zero scale on x or y can't be undone when the hit point is taken back to local space.
    if (scale.x == 0 || scale.y == 0)
        return std::nullopt;
    const Vector3 origin = t.Position();
    Ray ray;
    if (canvas->IsScreenSpace()) {
        // World space is screen pixels: look straight along +z from just in front.
        ray = Ray({screen.x, screen.y, origin.z - 1}, Vector3::Forward());
    } else if (const CanvasCamera* camera = canvas->Camera()) {
        ray = camera->ScreenPointToRay(screen);
    } else {
        return std::nullopt;
    }
    Plane plane;
    // The rectangle's plane goes through its pivot and faces along its own forward axis, so tilted
    // rectangles are hit correctly too.
    plane.SetNormalAndPosition(t.TransformDirection(Vector3::Forward()), origin);
    const std::optional<float> enter = plane.Raycast(ray);
    if (!enter)
        return std::nullopt;
    const Vector3 local = t.InverseTransformPoint(ray.GetPoint(*enter));
    return Vector2{local.x, local.y};
}

bool RectTransform::ContainsScreenPoint(Vector2 screen) const {
    // This has to run first: its refresh makes the parent size used by LocalRect current. Whenever
    // it returns a point, that refresh has happened.
    const std::optional<Vector2> local = ScreenPointToLocal(screen);
    return local && LocalRect().Contains(*local);
}

// Copies go through CopyLayoutFrom and take all five values together, where the property setters
// would each refresh the chain.
void RectTransform::Describe(TypeBuilder<RectTransform>& b) {
    // Through the setters, which mark the layout for recalculation.
    b.Property<Vector2>(
         "anchorMin", [](const RectTransform& r) { return r.AnchorMin(); }, &RectTransform::SetAnchorMin)
        .Property<Vector2>(
            "anchorMax", [](const RectTransform& r) { return r.AnchorMax(); }, &RectTransform::SetAnchorMax)
        .Property<Vector2>(
            "pivot", [](const RectTransform& r) { return r.Pivot(); }, &RectTransform::SetPivot)
        .Property<Vector2>(
            "sizeDelta", [](const RectTransform& r) { return r.SizeDelta(); }, &RectTransform::SetSizeDelta)
        .Property<Vector2>(
            "anchoredPosition", [](const RectTransform& r) { return r.AnchoredPosition(); },
            &RectTransform::SetAnchoredPosition)
        .CopyWith([](const RectTransform& from, RectTransform& to) { to.CopyLayoutFrom(from); });
}

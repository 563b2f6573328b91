#include "platform/engine/ui/RectTransform.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/CanvasCamera.h"
#include "platform/engine/ui/ContentSizeFitter.h"
#include "platform/engine/ui/LayoutGroup.h"

namespace {
Vector2 Lerp(Vector2 a, Vector2 b, Vector2 t) {
    return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y};
}

Rect SizedAroundPivot(Vector2 size, Vector2 pivot) {
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}
} // namespace

// Setters first bring the Transform's state in, so that a move made through it
// is kept, then change the value; the next read writes the Transform again.
void RectTransform::SetAnchorMin(Vector2 v) {
    Refresh();
    anchorMin_ = v;
}
void RectTransform::SetAnchorMax(Vector2 v) {
    Refresh();
    anchorMax_ = v;
}
void RectTransform::SetPivot(Vector2 v) {
    Refresh();
    pivot_ = v;
}
Vector2 RectTransform::AnchoredPosition() const {
    Refresh();
    return anchoredPosition_;
}
void RectTransform::SetAnchoredPosition(Vector2 v) {
    Refresh();
    anchoredPosition_ = v;
    Refresh();
}
void RectTransform::SetSizeDelta(Vector2 v) {
    Refresh();
    sizeDelta_ = v;
}

Vector2 RectTransform::OffsetMin() const {
    Refresh();
    return anchoredPosition_ - Vector2::Scale(sizeDelta_, pivot_);
}
void RectTransform::SetOffsetMin(Vector2 v) {
    const Vector2 offset = v - OffsetMin();
    sizeDelta_ = sizeDelta_ - offset;
    anchoredPosition_ = anchoredPosition_ + Vector2::Scale(offset, Vector2::One() - pivot_);
    Refresh();
}
Vector2 RectTransform::OffsetMax() const {
    Refresh();
    return anchoredPosition_ + Vector2::Scale(sizeDelta_, Vector2::One() - pivot_);
}
void RectTransform::SetOffsetMax(Vector2 v) {
    const Vector2 offset = v - OffsetMax();
    sizeDelta_ = sizeDelta_ + offset;
    anchoredPosition_ = anchoredPosition_ + Vector2::Scale(offset, pivot_);
    Refresh();
}

void RectTransform::CopyLayoutFrom(const RectTransform& other) {
    other.Refresh();
    SetLayoutValues(other.anchorMin_, other.anchorMax_, other.pivot_, other.anchoredPosition_, other.sizeDelta_);
}

void RectTransform::SetSizeWithCurrentAnchors(RectAxis axis, float size) {
    Refresh();
    SetLayoutSizeWithCurrentAnchors(axis, size);
}

void RectTransform::SetLayoutSizeWithCurrentAnchors(RectAxis axis, float size) {
    const Vector2 parent = ParentSize();
    if (axis == RectAxis::Horizontal) {
        sizeDelta_.x = size - parent.x * (anchorMax_.x - anchorMin_.x);
    } else {
        sizeDelta_.y = size - parent.y * (anchorMax_.y - anchorMin_.y);
    }
}

void RectTransform::SetLayoutValues(Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
                                    Vector2 anchoredPosition, Vector2 sizeDelta) {
    anchorMin_ = anchorMin;
    anchorMax_ = anchorMax;
    pivot_ = pivot;
    anchoredPosition_ = anchoredPosition;
    sizeDelta_ = sizeDelta;
}

RectTransform* RectTransform::ParentRect() const {
    SceneObject* parent = Object().Parent();
    return parent ? parent->GetComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::RootCanvas() const {
    Canvas* root = nullptr;
    for (const SceneObject* o = &Object(); o; o = o->Parent()) {
        if (auto* c = o->GetComponent<Canvas>())
            root = c;
    }
    return root;
}

Rect RectTransform::LocalRect() const {
    return RectIn(ParentSize());
}

Rect RectTransform::RectIn(Vector2 parentSize) const {
    const Vector2 size = Vector2::Scale(parentSize, anchorMax_ - anchorMin_) + sizeDelta_;
    return SizedAroundPivot(size, pivot_);
}

Vector2 RectTransform::ParentSize() const {
    RectTransform* parent = ParentRect();
    return parent ? parent->LocalRect().size() : Vector2::Zero();
}

void RectTransform::Refresh() const {
    RefreshChain();
}

Rect RectTransform::RefreshChain() const {
    // Reads bring the layout up to date; the component itself is never const.
    auto& self = const_cast<RectTransform&>(*this);
    Rect parentRect{};
    if (RectTransform* parent = ParentRect()) {
        parentRect = parent->RefreshChain();
        auto* group = parent->Object().GetComponent<LayoutGroup>();
        if (group && group->IsActiveAndEnabled())
            group->Arrange(*parent);
    }
    auto* fitter = Object().GetComponent<ContentSizeFitter>();
    if (fitter && fitter->IsActiveAndEnabled())
        fitter->Fit(self);
    auto* canvas = Object().GetComponent<Canvas>();
    if (canvas && canvas->IsScreenSpace() && canvas->IsRootCanvas()) {
        canvas->PlaceOnScreen(self);
        written_.reset();
    } else {
        WriteTransform(parentRect);
    }
    return RectIn(parentRect.size());
}

void RectTransform::WriteTransform(const Rect& parent) const {
    Transform& t = GetTransform();
    const Vector3 current = t.LocalPosition();
    const Vector2 anchorPoint =
        parent.position() + Vector2::Scale(parent.size(), Lerp(anchorMin_, anchorMax_, pivot_));
    if (written_ && (current.x != written_->x || current.y != written_->y)) {
        // Moved through the Transform: keep the placement exactly as it was set.
        anchoredPosition_ = Vector2{current.x, current.y} - anchorPoint;
        written_ = Vector2{current.x, current.y};
        return;
    }
    const Vector2 local = anchorPoint + anchoredPosition_;
    t.SetLocalPosition({local.x, local.y, current.z});
    written_ = local;
}

Rect RectTransform::GetRect() const {
    return RefreshChain();
}

std::array<Vector3, 4> RectTransform::WorldCorners() const {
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
    plane.SetNormalAndPosition(t.TransformDirection(Vector3::Forward()), origin);
    const std::optional<float> enter = plane.Raycast(ray);
    if (!enter)
        return std::nullopt;
    const Vector3 local = t.InverseTransformPoint(ray.GetPoint(*enter));
    return Vector2{local.x, local.y};
}

bool RectTransform::ContainsScreenPoint(Vector2 screen) const {
    const std::optional<Vector2> local = ScreenPointToLocal(screen);
    return local && LocalRect().Contains(*local);
}

/*
 * Works out how many screen pixels one canvas unit covers and fits a screen-space canvas to the
 * screen with it. ScaleFactor caches the result, and PlaceOnScreen uses it for both the
 * rectangle's size and the transform's scale, which cancel out to the full screen. Enabling or
 * disabling the canvas reports a layout change for its object.
 */
#include "platform/engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/SceneObject.h"
#include "platform/engine/Screen.h"
#include "platform/engine/registry/TypeBuilder.h"
#include "platform/engine/ui/CanvasCamera.h"
#include "platform/engine/ui/RectTransform.h"

void Canvas::OnEnable() {
    RectTransform::LayoutComponentsChanged(Object());
}

void Canvas::OnDisable() {
    RectTransform::LayoutComponentsChanged(Object());
}

float Canvas::ScaleFactor() const {
    const ScaleInputs inputs{Screen::Width(), Screen::Height(),    renderMode,      uiScaleMode,
                             scaleFactor,     referenceResolution, screenMatchMode, matchWidthOrHeight};
    // The settings are public fields with no setter to clear a cache, so a snapshot of them all is
    // compared instead. It starts empty, which makes the first call compute.
    if (scaleFor_ != inputs) {
        scale_ = ComputeScaleFactor();
        scaleFor_ = inputs;
    }
    return scale_;
}

float Canvas::ComputeScaleFactor() const {
    if (!IsScreenSpace())
        return 1;
    if (uiScaleMode == CanvasScaleMode::ConstantPixelSize)
        return scaleFactor;
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0)
        return 1;
    // A 1600x600 screen against 800x600 gives w = 2 and h = 1: Expand returns 1, Shrink 2, and a
    // match of 0.5 gives 2^0.5, about 1.41.
    const float w = static_cast<float>(Screen::Width()) / referenceResolution.x;
    const float h = static_cast<float>(Screen::Height()) / referenceResolution.y;
    switch (screenMatchMode) {
    case ScreenMatchMode::Expand:
        return std::min(w, h);
    case ScreenMatchMode::Shrink:
        return std::max(w, h);
    case ScreenMatchMode::MatchWidthOrHeight:
        break;
    }
    // Blended in log space so that a width match of 2x and a height match of
    // 0.5x meet at 1x halfway.
    const float blend = Mathf::LerpUnclamped(std::log2(w), std::log2(h), Mathf::Clamp01(matchWidthOrHeight));
    return std::exp2(blend);
}

bool Canvas::IsRootCanvas() const {
    for (const SceneObject* o = Object().Parent(); o; o = o->Parent()) {
        if (o->GetComponent<Canvas>())
            return false;
    }
    return true;
}

const CanvasCamera* Canvas::Camera() const {
    SceneObject* cameraObject = worldCamera.Get();
    return cameraObject ? cameraObject->GetComponent<CanvasCamera>() : nullptr;
}

void Canvas::PlaceOnScreen(RectTransform& rect) const {
    const float scale = ScaleFactor();
    const Vector2 screen{static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
    const Vector2 half{0.5f, 0.5f};
    rect.SetLayoutValues(Vector2::Zero(), Vector2::Zero(), half, screen * 0.5f, screen / scale);
    Transform& t = rect.GetTransform();
    t.SetPosition({screen.x * 0.5f, screen.y * 0.5f, 0});
    t.SetRotation(Quaternion::Identity());
    const Vector3 parentScale = t.Parent() ? t.Parent()->LossyScale() : Vector3::One();
    // Divides out the parent's scale so the world scale equals the factor: with a factor of 2
    // under a parent scaled by 4, the local scale is 0.5.
    t.SetLocalScale({scale / parentScale.x, scale / parentScale.y, scale / parentScale.z});
}

void Canvas::Describe(TypeBuilder<Canvas>& b) {
    // Names follow the order of the enumerators, so a new enumerator needs its name at the same
    // position.
    b.ARCLASS_FIELD(Canvas, renderMode, {"ScreenSpaceOverlay", "ScreenSpaceCamera", "WorldSpace"})
        .ARCLASS_FIELD(Canvas, worldCamera)
        .ARCLASS_FIELD(Canvas, sortingOrder)
        .ARCLASS_FIELD(Canvas, uiScaleMode, {"ConstantPixelSize", "ScaleWithScreenSize"})
        .ARCLASS_FIELD(Canvas, scaleFactor)
        .ARCLASS_FIELD(Canvas, referenceResolution)
        .ARCLASS_FIELD(Canvas, screenMatchMode, {"MatchWidthOrHeight", "Expand", "Shrink"})
        .ARCLASS_FIELD(Canvas, matchWidthOrHeight);
}

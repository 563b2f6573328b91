#pragma once

#include <optional>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/math/Vector2.h"

template <class T> class TypeBuilder;

class CanvasCamera;
class RectTransform;
class SceneObject;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };
enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };
// How a scaled canvas follows a screen whose aspect differs from the reference:
// a blend of width and height, or the side that makes it larger (Expand: the
// layout scales with the screen's shorter side and always fits) or smaller.
enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

// The root of a UI tree. A screen-space canvas covers the screen (its rectangle
// is the screen divided by the scale factor, and its world space is screen
// pixels); a world-space canvas keeps its own rectangle and placement and is
// projected by `worldCamera`. A screen-space camera canvas lays out and takes
// touches like an overlay; only the renderer draws it in its camera's pass.
class Canvas : public Behaviour {
  public:
    static void Describe(TypeBuilder<Canvas>& b);

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    // The object carrying the camera (a component implementing CanvasCamera).
    Ref<SceneObject> worldCamera;
    // Higher is drawn later and receives the pointer first.
    int sortingOrder = 0;
    CanvasScaleMode uiScaleMode = CanvasScaleMode::ConstantPixelSize;
    float scaleFactor = 1;
    Vector2 referenceResolution{800, 600};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    // 0 matches the width, 1 the height (MatchWidthOrHeight only).
    float matchWidthOrHeight = 0;

    void OnEnable() override;
    void OnDisable() override;

    // Screen pixels per canvas unit for the current screen size.
    float ScaleFactor() const;
    bool IsScreenSpace() const { return renderMode != RenderMode::WorldSpace; }
    // No canvas above it.
    bool IsRootCanvas() const;
    const CanvasCamera* Camera() const;
    // Screen-space roots: makes the rectangle the screen and the world space
    // screen pixels. Called by the rectangle's refresh.
    void PlaceOnScreen(RectTransform& rect) const;

  private:
    // What the scale factor was last worked out from: every read of a rect
    // under the canvas asks for it.
    struct ScaleInputs {
        int width = 0;
        int height = 0;
        RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
        CanvasScaleMode uiScaleMode = CanvasScaleMode::ConstantPixelSize;
        float scaleFactor = 0;
        Vector2 referenceResolution{0, 0};
        ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
        float matchWidthOrHeight = 0;
        friend bool operator==(const ScaleInputs&, const ScaleInputs&) = default;
    };

    float ComputeScaleFactor() const;

    mutable std::optional<ScaleInputs> scaleFor_;
    mutable float scale_ = 1;
};

#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/math/Color.h"
#include "platform/engine/math/Matrix4x4.h"
#include "platform/engine/math/Ray.h"
#include "platform/engine/math/Rect.h"
#include "platform/engine/math/Vector2.h"
#include "platform/engine/math/Vector3.h"
#include "platform/engine/ui/CanvasCamera.h"

template <class T> class TypeBuilder;

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

// A view into the scene from the object's placement, looking along its forward
// (+z) axis with y up (left-handed). Screen points are pixels with the origin
// at the bottom left; viewport points run from (0, 0) to (1, 1) over `rect`.
// A screen or viewport point's z is the distance in front of the camera along
// its forward axis, in world units.
class Camera : public Behaviour, public CanvasCamera {
  public:
    static void Describe(TypeBuilder<Camera>& b);

    // Vertical, degrees.
    float fieldOfView = 60;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    bool orthographic = false;
    // Half the view's height in world units, when orthographic.
    float orthographicSize = 5;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 0};
    // Cameras draw in increasing depth; the highest is on top.
    float depth = 0;
    // Layers drawn and hit by the camera's physics ray casts (one bit per layer).
    int cullingMask = ~0;
    // The part of the screen drawn into, as fractions of the screen.
    Rect rect{0, 0, 1, 1};

    // The first active and enabled camera whose object is tagged "MainCamera"; null without one.
    static Camera* Main();

    // `rect` in screen pixels.
    Rect pixelRect() const;
    float aspect() const;

    Matrix4x4 WorldToCameraMatrix() const;
    Matrix4x4 ProjectionMatrix() const;

    Ray ScreenPointToRay(Vector2 screen) const override;
    Ray ViewportPointToRay(Vector2 viewport) const;
    Vector3 WorldToScreenPoint(Vector3 world) const override;
    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector2 ScreenToViewportPoint(Vector2 screen) const;
    Vector2 ViewportToScreenPoint(Vector2 viewport) const;

  private:
    // Half the view's width and height at one unit in front (perspective) or in
    // world units (orthographic).
    Vector2 HalfExtent() const;
};

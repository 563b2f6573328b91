#pragma once

#include "platform/engine/math/Ray.h"
#include "platform/engine/math/Vector2.h"
#include "platform/engine/math/Vector3.h"

// What a world-space canvas needs of the camera that renders it and takes its
// touches. The camera component implements it next to being a component, so a
// canvas finds it on the object its `worldCamera` names.
class CanvasCamera {
  public:
    virtual ~CanvasCamera() = default;
    // Screen pixels (origin bottom left); z is the depth in front of the camera,
    // negative behind it.
    virtual Vector3 WorldToScreenPoint(Vector3 world) const = 0;
    virtual Ray ScreenPointToRay(Vector2 screen) const = 0;
};

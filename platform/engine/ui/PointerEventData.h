#pragma once

#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/math/Vector2.h"

// What lies under a screen point: a UI element (its graphic's object) or a
// collider's object.
struct RaycastResult {
    Ref<SceneObject> gameObject;
    // World units along the camera ray for colliders; 0 for screen-space UI.
    float distance = 0;
    Vector2 screenPosition{0, 0};
    bool isUi = false;

    bool IsValid() const { return gameObject.Get() != nullptr; }
};

enum class PointerButton { Left, Right, Middle };

// The state of the pointer (the mouse, or the first touch) handed to every
// handler. The objects are weak: one destroyed by a handler reads as null.
struct PointerEventData {
    int pointerId = -1;
    Vector2 position{0, 0};
    // Movement since the previous frame, pixels.
    Vector2 delta{0, 0};
    Vector2 pressPosition{0, 0};
    Vector2 scrollDelta{0, 0};
    PointerButton button = PointerButton::Left;
    // 1 for a single press, 2 for a second press soon after on the same object...
    int clickCount = 0;
    double clickTime = 0;
    // Cleared when a drag begins: a drag is not a click.
    bool eligibleForClick = false;
    bool dragging = false;
    Ref<SceneObject> pointerEnter;
    // The object that took the press (its press or click handler).
    Ref<SceneObject> pointerPress;
    // The object under the pointer at the press, handler or not.
    Ref<SceneObject> rawPointerPress;
    // The object that takes the drag, if any.
    Ref<SceneObject> pointerDrag;
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    // A handler marks the event as handled; cleared before each delivery.
    bool used = false;

    void Use() { used = true; }
    bool IsPointerMoving() const { return delta.SqrMagnitude() > 0; }
};

#pragma once

#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/ui/PointerEventData.h"

template <class T> class TypeBuilder;

// Turns the pointer (mouse button 0, or the first touch) into UI events, once
// a frame in its Update. The point is cast into the UI first: the top-most
// raycast-target graphic across the canvases (overlay canvases over the others,
// then higher sort order, then later in the hierarchy; within a canvas later
// siblings and children over their parents), skipping what a canvas group
// makes transparent to the pointer and what a mask clips. Only when no UI
// element is there is it cast into the colliders through the scene's
// PhysicsRaycasters, so the UI always covers the 3D scene.
//
// A press goes to the first pointer-down handler up the parents (or else the
// first click handler); a release over the same handler clicks, unless the
// press became a drag: once the pointer moves pixelDragThreshold pixels from
// the press, the first drag handler up the parents takes begin drag, drag and
// end drag (so a button inside a scroll view lets the scroll view drag), and at
// release the object under the pointer gets the drop, before the end drag.
class EventSystem : public Behaviour {
  public:
    static void Describe(TypeBuilder<EventSystem>& b);

    int pixelDragThreshold = 10;

    // The last enabled event system, or null.
    static EventSystem* Current();

    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

    // UI elements under a screen point, top-most first.
    std::vector<RaycastResult> RaycastAll(Vector2 screen) const;
    // The top-most UI element there, else the nearest collider; invalid when none.
    RaycastResult Raycast(Vector2 screen) const;
    // A UI element is under the current pointer position (the first touch, or
    // the mouse); asked at once, not from the last frame.
    bool IsPointerOverGameObject() const;
    // The press still held began on a UI element, wherever the pointer is now.
    bool IsPressOverUi() const { return pressed_ && pointer_.pointerPressRaycast.isUi; }

    SceneObject* CurrentSelectedGameObject() const { return selected_.Get(); }
    // Deselects the old object and selects the new one (null for none).
    void SetSelectedGameObject(SceneObject* object);
    const PointerEventData& Pointer() const { return pointer_; }

    // A second press on the same handler within this time and distance counts 2.
    static constexpr double kMultiClickTime = 0.3;
    static constexpr float kMultiClickDistance = 10;

  private:
    struct PointerSample {
        bool present = false;
        bool isTouch = false;
        bool down = false;
        bool up = false;
        int id = -1;
        Vector2 position{0, 0};
    };
    static PointerSample ReadPointer();
    RaycastResult RaycastPhysics(Vector2 screen) const;
    void ProcessPress(SceneObject* current);
    void ProcessDrag();
    void ProcessRelease(SceneObject* current);
    void HandleEnterExit(SceneObject* target);

    PointerEventData pointer_;
    bool pressed_ = false;
    bool pressFromTouch_ = false;
    Ref<SceneObject> lastClick_;
    Vector2 lastClickPosition_{0, 0};
    // The hovered object and its parents, nearest first.
    std::vector<Ref<SceneObject>> hovered_;
    Ref<SceneObject> selected_;
};

/*
 * Sets up an engine with a fixed clock, a screen of known size and an event system, and offers
 * helpers that build canvases and rectangles and drive the mouse. The input helpers first set the
 * mouse state and then run one engine frame, so a test sees the effects as soon as the call
 * returns. The recorder and the fake raycaster are components that a test attaches itself, to log
 * events or to supply physics hits.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/EventHandlers.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/PhysicsRaycaster.h"
#include "platform/engine/ui/PointerEventData.h"
#include "platform/engine/ui/RectTransform.h"

// Records every pointer event it receives as "object:Event".
class EventRecorder : public Behaviour,
                      public IPointerDownHandler,
                      public IPointerUpHandler,
                      public IPointerClickHandler,
                      public IBeginDragHandler,
                      public IDragHandler,
                      public IEndDragHandler,
                      public IDropHandler {
  public:
    // Not owned, and it must outlive the events. Recorders that share one journal show the order
    // of events across objects; with null, nothing is written.
    std::vector<std::string>* journal = nullptr;
    int lastClickCount = 0;

    void OnPointerDown(PointerEventData&) override { Note("Down"); }
    void OnPointerUp(PointerEventData&) override { Note("Up"); }
    void OnPointerClick(PointerEventData& e) override {
        // Kept even without a journal, because Note is what checks for one.
        lastClickCount = e.clickCount;
        Note("Click");
    }
    void OnBeginDrag(PointerEventData&) override { Note("BeginDrag"); }
    void OnDrag(PointerEventData&) override { Note("Drag"); }
    void OnEndDrag(PointerEventData&) override { Note("EndDrag"); }
    void OnDrop(PointerEventData&) override { Note("Drop"); }

  private:
    void Note(const char* what) {
        if (journal)
            journal->push_back(Object().Name() + ":" + what);
    }
};

// Stands in for the physics layer: every point inside `area` hits `target`.
class FakePhysicsRaycaster : public Behaviour, public PhysicsRaycaster {
  public:
    // While this is null every ray misses.
    SceneObject* target = nullptr;
    Rect area{0, 0, 100000, 100000};
    float distance = 5;

    bool Raycast(Vector2 screenPoint, SceneObject*& hit, float& outDistance) override {
        // On a miss neither output is written, so the caller may read them after a true result
        // only.
        if (!target || !area.Contains(screenPoint))
            return false;
        hit = target;
        outDistance = distance;
        return true;
    }
};

// The scene is a reference into the engine, so the engine has to be declared first.
struct UiFixture {
    Engine engine{std::make_unique<FixedStepClock>(0.02)};
    Scene& scene = engine.ActiveScene();
    EventSystem* events = nullptr;

    explicit UiFixture(int width = 800, int height = 600) {
        // The size is in place before the first object exists, so nothing is laid out for another
        // screen.
        engine.ScreenState().width = width;
        engine.ScreenState().height = height;
        events = scene.CreateObject("EventSystem")->AddComponent<EventSystem>();
    }

    SceneObject* MakeCanvas(const std::string& name, int sortingOrder = 0) {
        SceneObject* o = scene.CreateObject(name);
        o->AddComponent<RectTransform>();
        o->AddComponent<Canvas>()->sortingOrder = sortingOrder;
        return o;
    }

    // A rectangle of `size` whose pivot sits `position` from the anchor point.
    static SceneObject* MakeRect(SceneObject* parent, const std::string& name, Vector2 position, Vector2 size,
                                 Vector2 anchor = {0.5f, 0.5f}) {
        // The scene comes from the parent, which must therefore not be null; this also lets the
        // helper be static.
        SceneObject* o = parent->GetScene().CreateObject(name, parent);
        auto* rect = o->AddComponent<RectTransform>();
        // Both anchors sit on one point, which makes their span zero and the size delta the plain
        // size.
        rect->SetAnchorMin(anchor);
        rect->SetAnchorMax(anchor);
        rect->SetSizeDelta(size);
        rect->SetAnchoredPosition(position);
        return o;
    }
    static SceneObject* MakePanel(SceneObject* parent, const std::string& name, Vector2 position,
                                  Vector2 size, Vector2 anchor = {0.5f, 0.5f}) {
        SceneObject* o = MakeRect(parent, name, position, size, anchor);
        o->AddComponent<Image>();
        return o;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.Frame();
    }
    // The button stays as it was, so this is a hover when it is up and a drag step when it is
    // down.
    void MoveTo(Vector2 p) {
        engine.GetInput().SetMousePosition(p);
        engine.Frame();
    }
    void Press(Vector2 p) {
        // Position and button change within the same frame, so the press lands on the new point
        // and not on the last one.
        engine.GetInput().SetMousePosition(p);
        engine.GetInput().SetMouseButton(0, true);
        engine.Frame();
    }
    // The release happens wherever the mouse was last put.
    void Release() {
        engine.GetInput().SetMouseButton(0, false);
        engine.Frame();
    }
    void Click(Vector2 p) {
        Press(p);
        Release();
    }
    // Press at `from`, move in `steps` equal frames to `to`, release there.
    void Drag(Vector2 from, Vector2 to, int steps = 4) {
        Press(from);
        // Counting starts at 1 because the press already spent a frame at the start. With 4 steps
        // the moves go to 1/4, 2/4, 3/4 and the end, which makes six frames with press and
        // release.
        for (int i = 1; i <= steps; ++i)
            MoveTo(Vector2::Lerp(from, to, static_cast<float>(i) / static_cast<float>(steps)));
        Release();
    }
};

// Each side is compared on its own within 0.001, which absorbs float rounding and lets a failure
// name the side that is off.
inline void ExpectRect(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.width, expected.width, 1e-3f);
    EXPECT_NEAR(actual.height, expected.height, 1e-3f);
}

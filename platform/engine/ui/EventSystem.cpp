/*
 * Samples one pointer per frame, finds what lies under it and turns the differences from the
 * previous frame into handler calls. Update runs the stages in a fixed order: raycast, press,
 * enter and exit, drag, release, scroll. They share pointer_, which is also the event data handed
 * to handlers, so what one stage or handler writes there is seen by the next. Objects remembered
 * between frames are held as Refs, because handlers may destroy them.
 */
#include "platform/engine/ui/EventSystem.h"

#include <algorithm>

#include "platform/engine/Input.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/engine/registry/TypeBuilder.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/EventHandlers.h"
#include "platform/engine/ui/ExecuteEvents.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/Mask.h"
#include "platform/engine/ui/PhysicsRaycaster.h"
#include "platform/engine/ui/RectMask2D.h"
#include "platform/engine/ui/RectTransform.h"

namespace {
Ref<EventSystem> s_current;

bool Enabled(const Behaviour* b) {
    return b && b->Enabled();
}

// Whether the pointer may hit `graphic` at `screen`: every canvas above it
// enabled, no mask above it clipping the point, canvas groups letting it through.
bool ReachableAt(const Graphic& graphic, const SceneObject& canvasObject, Vector2 screen) {
    // The walk starts at the graphic's own object, so a mask there clips its own graphic too, and
    // it stops after the root canvas. Enabled looks at a component's own flag and accepts null.
    if (!CanvasGroup::EffectiveBlocksRaycasts(graphic.Object()))
        return false;
    for (const SceneObject* o = &graphic.Object(); o; o = o->Parent()) {
        for (auto* canvas : o->GetComponents<Canvas>()) {
            if (!canvas->Enabled())
                return false;
        }
        const bool clips = Enabled(o->GetComponent<Mask>()) || Enabled(o->GetComponent<RectMask2D>());
        if (clips) {
            auto* rect = o->GetComponent<RectTransform>();
            if (rect && !rect->ContainsScreenPoint(screen))
                return false;
        }
        if (o == &canvasObject)
            break;
    }
    return true;
}

// Clears the used flag before each handler, so one behaviour's mark does not carry over to the
// next. The returned lambda refers to data and must not outlive it.
template <class H> auto Deliver(PointerEventData& data, void (H::*handler)(PointerEventData&)) {
    return [&data, handler](H& h) {
        data.used = false;
        (h.*handler)(data);
    };
}
} // namespace

EventSystem* EventSystem::Current() {
    return s_current.Get();
}

void EventSystem::OnEnable() {
    s_current.Reset(this);
}

void EventSystem::OnDisable() {
    // Only the current system clears the slot, so disabling an older one leaves the newer one in
    // place.
    if (s_current.Get() == this)
        s_current.Reset(nullptr);
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screen) const {
    struct Entry {
        Canvas* canvas;
        size_t order;
    };
    std::vector<Entry> canvases;
    for (Canvas* c : Object().GetScene().FindObjectsOfType<Canvas>()) {
        if (c->IsActiveAndEnabled() && c->IsRootCanvas())
            canvases.push_back({c, canvases.size()});
    }
    // Sorts the top-most canvas first. An overlay canvas with order 0 comes before a camera canvas
    // with order 5; among equals the one found later wins, as it is drawn later.
    std::stable_sort(canvases.begin(), canvases.end(), [](const Entry& a, const Entry& b) {
        const bool overlayA = a.canvas->renderMode == RenderMode::ScreenSpaceOverlay;
        const bool overlayB = b.canvas->renderMode == RenderMode::ScreenSpaceOverlay;
        if (overlayA != overlayB)
            return overlayA;
        if (a.canvas->sortingOrder != b.canvas->sortingOrder)
            return a.canvas->sortingOrder > b.canvas->sortingOrder;
        return a.order > b.order;
    });
    std::vector<RaycastResult> hits;
    for (const Entry& entry : canvases) {
        // Graphics in drawing order: parents before children, siblings in order.
        const std::vector<Graphic*> graphics = entry.canvas->Object().GetComponentsInChildren<Graphic>();
        // Walked backwards, because what is drawn last lies on top and must be the first hit.
        for (auto it = graphics.rbegin(); it != graphics.rend(); ++it) {
            const Graphic& g = **it;
            if (!g.IsActiveAndEnabled() || !g.raycastTarget)
                continue;
            const RectTransform* rect = g.GetRectTransform();
            if (!rect || !rect->ContainsScreenPoint(screen))
                continue;
            if (!ReachableAt(g, entry.canvas->Object(), screen))
                continue;
            RaycastResult hit;
            hit.gameObject.Reset(&g.Object());
            hit.screenPosition = screen;
            hit.isUi = true;
            hits.push_back(hit);
        }
    }
    return hits;
}

RaycastResult EventSystem::RaycastPhysics(Vector2 screen) const {
    RaycastResult best;
    for (PhysicsRaycaster* raycaster : Object().GetScene().FindObjectsOfType<PhysicsRaycaster>()) {
        // The raycaster type need not be a Behaviour, hence the cast; one that is not has no
        // enabled state to check and takes part regardless.
        auto* behaviour = dynamic_cast<Behaviour*>(raycaster);
        if (behaviour && !behaviour->IsActiveAndEnabled())
            continue;
        SceneObject* hit = nullptr;
        float distance = 0;
        if (!raycaster->Raycast(screen, hit, distance) || !hit)
            continue;
        // Keeps the nearest hit across the raycasters; at equal distance the earlier one stays.
        if (best.IsValid() && best.distance <= distance)
            continue;
        best.gameObject.Reset(hit);
        best.distance = distance;
        best.screenPosition = screen;
        best.isUi = false;
    }
    return best;
}

RaycastResult EventSystem::Raycast(Vector2 screen) const {
    std::vector<RaycastResult> ui = RaycastAll(screen);
    if (!ui.empty())
        return ui.front();
    return RaycastPhysics(screen);
}

bool EventSystem::IsPointerOverGameObject() const {
    const Vector2 position = Input::TouchCount() > 0 ? Input::GetTouch(0).position : Input::MousePosition();
    // Goes through RaycastAll rather than Raycast, so colliders do not count.
    return !RaycastAll(position).empty();
}

void EventSystem::SetSelectedGameObject(SceneObject* object) {
    SceneObject* old = selected_.Get();
    if (old == object)
        return;
    // Stored before the callbacks, so OnDeselect already sees the new selection, and a handler
    // that selects the same object again returns early instead of recursing.
    selected_.Reset(object);
    ExecuteEvents::Execute<IDeselectHandler>(old, [](IDeselectHandler& h) { h.OnDeselect(); });
    ExecuteEvents::Execute<ISelectHandler>(object, [](ISelectHandler& h) { h.OnSelect(); });
}

EventSystem::PointerSample EventSystem::ReadPointer() {
    PointerSample s;
    // A touch takes precedence over the mouse. A cancelled touch counts as released, so that a
    // press does not stay held; the mouse keeps the default id of -1.
    if (Input::TouchCount() > 0) {
        const Touch touch = Input::GetTouch(0);
        s.present = true;
        s.isTouch = true;
        s.id = touch.fingerId;
        s.position = touch.position;
        s.down = touch.phase == TouchPhase::Began;
        s.up = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
        return s;
    }
    s.present = true;
    s.position = Input::MousePosition();
    s.down = Input::GetMouseButtonDown(0);
    s.up = Input::GetMouseButtonUp(0);
    return s;
}

void EventSystem::Update() {
    PointerSample sample = ReadPointer();
    if (pressed_ && pressFromTouch_ && !sample.isTouch) {
        // The touch vanished without an end phase (a one-frame touch): release
        // where it was last seen.
        sample = {true, true, false, true, pointer_.pointerId, pointer_.position};
    }
    const RaycastResult hit = Raycast(sample.position);
    SceneObject* current = hit.gameObject.Get();
    // A press can land far from the last known position: a touch ending at (100, 100) and the next
    // beginning at (500, 300) must not look like a movement of (400, 200).
    pointer_.delta = sample.down ? Vector2::Zero() : sample.position - pointer_.position;
    pointer_.position = sample.position;
    pointer_.pointerId = sample.id;
    pointer_.pointerCurrentRaycast = hit;
    pointer_.scrollDelta = sample.isTouch ? Vector2::Zero() : Input::MouseScrollDelta();

    // The press comes first, because pressed_ must be set for a new touch to hover in its first
    // frame.
    if (sample.down)
        ProcessPress(current);
    // A touch hovers only while it is down; the mouse always does.
    if (!sample.isTouch || pressed_)
        HandleEnterExit(current);
    // Drag runs before release, so a last movement in the releasing frame still reaches the drag
    // handler ahead of its end drag.
    if (pressed_)
        ProcessDrag();
    if (sample.up && pressed_)
        ProcessRelease(current);
    // A lifted finger hovers over nothing. This follows the release, so the click arrives while
    // its target is still entered.
    if (sample.isTouch && sample.up)
        HandleEnterExit(nullptr);
    if (pointer_.scrollDelta.SqrMagnitude() > 0) {
        ExecuteEvents::ExecuteHierarchy<IScrollHandler>(current,
                                                        Deliver(pointer_, &IScrollHandler::OnScroll));
    }
}

void EventSystem::ProcessPress(SceneObject* current) {
    pressed_ = true;
    pressFromTouch_ = Input::TouchCount() > 0;
    pointer_.eligibleForClick = true;
    pointer_.dragging = false;
    pointer_.pressPosition = pointer_.position;
    pointer_.pointerPressRaycast = pointer_.pointerCurrentRaycast;

    // A press outside the selected object's handler ends its selection (an
    // input field's edit ends when the user presses elsewhere).
    if (ExecuteEvents::GetEventHandler<ISelectHandler>(current) != selected_.Get())
        SetSelectedGameObject(nullptr);

    SceneObject* pressed = ExecuteEvents::GetEventHandler<IPointerDownHandler>(current);
    if (!pressed)
        pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(current);
    const double now = Time::UnscaledNow();
    // Must read clickTime and the last position before they are overwritten below. Each press is
    // measured from the one before: presses at 0.0, 0.2 and 0.4 seconds on one handler count 1, 2
    // and 3. lastClick_ is separate from pointerPress, which the release clears.
    const bool again = pressed && pressed == lastClick_.Get() && now - pointer_.clickTime < kMultiClickTime &&
                       Vector2::Distance(pointer_.position, lastClickPosition_) <= kMultiClickDistance;
    pointer_.clickCount = again ? pointer_.clickCount + 1 : 1;
    pointer_.clickTime = now;
    lastClick_.Reset(pressed);
    lastClickPosition_ = pointer_.position;

    pointer_.pointerPress.Reset(pressed);
    pointer_.rawPointerPress.Reset(current);
    ExecuteEvents::Execute<IPointerDownHandler>(pressed,
                                                Deliver(pointer_, &IPointerDownHandler::OnPointerDown));

    // Looked up independently of the press handler, so a button can hold the press while a parent
    // stands ready to take the drag.
    SceneObject* drag = ExecuteEvents::GetEventHandler<IDragHandler>(current);
    pointer_.pointerDrag.Reset(drag);
    ExecuteEvents::Execute<IInitializePotentialDragHandler>(
        drag, Deliver(pointer_, &IInitializePotentialDragHandler::OnInitializePotentialDrag));
}

void EventSystem::ProcessDrag() {
    SceneObject* drag = pointer_.pointerDrag.Get();
    // Without a drag handler the press stays eligible for a click, however far the pointer moves.
    if (!drag)
        return;
    // Compares squares to avoid a root: with a threshold of 10, a move of (6, 8) gives 100 and
    // just starts the drag.
    const float threshold = static_cast<float>(pixelDragThreshold);
    if (!pointer_.dragging &&
        (pointer_.position - pointer_.pressPosition).SqrMagnitude() >= threshold * threshold) {
        ExecuteEvents::Execute<IBeginDragHandler>(drag, Deliver(pointer_, &IBeginDragHandler::OnBeginDrag));
        pointer_.dragging = true;
        // A drag is not a click; the press handler is released when it is not
        // the one dragging (the button under a scroll view's finger).
        pointer_.eligibleForClick = false;
        SceneObject* pressed = pointer_.pointerPress.Get();
        if (pressed && pressed != drag) {
            ExecuteEvents::Execute<IPointerUpHandler>(pressed,
                                                      Deliver(pointer_, &IPointerUpHandler::OnPointerUp));
            // Forgetting the press here keeps ProcessRelease from sending the same object a second
            // pointer up.
            pointer_.pointerPress.Reset(nullptr);
            pointer_.rawPointerPress.Reset(nullptr);
        }
    }
    if (pointer_.dragging && pointer_.IsPointerMoving()) {
        // Read again instead of using the local, because OnBeginDrag receives the event data by
        // reference and may have replaced pointerDrag.
        ExecuteEvents::Execute<IDragHandler>(pointer_.pointerDrag.Get(),
                                             Deliver(pointer_, &IDragHandler::OnDrag));
    }
}

void EventSystem::ProcessRelease(SceneObject* current) {
    SceneObject* pressed = pointer_.pointerPress.Get();
    ExecuteEvents::Execute<IPointerUpHandler>(pressed, Deliver(pointer_, &IPointerUpHandler::OnPointerUp));
    SceneObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(current);
    // The object that took the press must itself be the click handler found under the release. A
    // child that took it with just a down handler does not click its parent.
    if (pressed && pressed == clickHandler && pointer_.eligibleForClick) {
        ExecuteEvents::Execute<IPointerClickHandler>(
            pressed, Deliver(pointer_, &IPointerClickHandler::OnPointerClick));
    }
    if (pointer_.dragging) {
        ExecuteEvents::ExecuteHierarchy<IDropHandler>(current, Deliver(pointer_, &IDropHandler::OnDrop));
        ExecuteEvents::Execute<IEndDragHandler>(pointer_.pointerDrag.Get(),
                                                Deliver(pointer_, &IEndDragHandler::OnEndDrag));
    }
    // Reset after the calls above, so that handlers can still read the press and drag state of the
    // gesture that is ending.
    pointer_.eligibleForClick = false;
    pointer_.dragging = false;
    pointer_.pointerPress.Reset(nullptr);
    pointer_.rawPointerPress.Reset(nullptr);
    pointer_.pointerDrag.Reset(nullptr);
    pressed_ = false;
    pressFromTouch_ = false;
}

void EventSystem::HandleEnterExit(SceneObject* target) {
    // A null target with a non-empty hovered_ must go on: the entered object may be gone while its
    // parents still await their exit.
    if (target == pointer_.pointerEnter.Get() && (target || hovered_.empty()))
        return;
    std::vector<SceneObject*> chain;
    for (SceneObject* o = target; o; o = o->Parent())
        chain.push_back(o);
    const auto contains = [](const auto& list, SceneObject* o) {
        return std::find(list.begin(), list.end(), o) != list.end();
    };
    std::vector<SceneObject*> old;
    for (auto& ref : hovered_) {
        if (SceneObject* o = ref.Get())
            old.push_back(o);
    }
    // Only the difference between the two chains is told. Moving from child B to child C of the
    // same parent A sends an exit to B and an enter to C, and nothing to A.
    for (SceneObject* o : old) {
        if (!contains(chain, o)) {
            ExecuteEvents::Execute<IPointerExitHandler>(
                o, Deliver(pointer_, &IPointerExitHandler::OnPointerExit));
        }
    }
    pointer_.pointerEnter.Reset(target);
    for (SceneObject* o : chain) {
        // Chains run from the object up to the root, so once one object was already hovered its
        // parents were too.
        if (contains(old, o))
            break;
        ExecuteEvents::Execute<IPointerEnterHandler>(
            o, Deliver(pointer_, &IPointerEnterHandler::OnPointerEnter));
    }
    hovered_.clear();
    for (SceneObject* o : chain)
        hovered_.emplace_back(o);
}

void EventSystem::Describe(TypeBuilder<EventSystem>& b) {
    b.ARCLASS_FIELD(EventSystem, pixelDragThreshold);
}

/*
 * Drives the pointer with clicks, drags and touches and checks which object receives them, in what
 * order, and how a ScrollRect moves its content. Gestures of UiFixture run engine frames; the
 * EventSystem casts a ray at the pointer and sends events to what it hits, and recorders append
 * them to a journal as "Name:Event". Several recorders can share one journal, so it shows the
 * order across objects. TopHit asks for the ray's result alone, without sending events. The clock
 * advances 0.02 s a frame.
 */
#include <gtest/gtest.h>

#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/CanvasCamera.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/Mask.h"
#include "platform/engine/ui/ScrollRect.h"
#include "platform/engine/ui/Text.h"
#include "tests/platform/engine/ui/UiFixture.h"

using Journal = std::vector<std::string>;

namespace {
EventRecorder* Record(SceneObject* o, Journal& journal) {
    auto* r = o->AddComponent<EventRecorder>();
    r->journal = &journal;
    return r;
}

std::string TopHit(UiFixture& f, Vector2 p) {
    RaycastResult hit = f.events->Raycast(p);
    return hit.IsValid() ? hit.gameObject->Name() : "";
}
} // namespace

TEST(EventSystem, UiCoversTheColliders) {
    UiFixture f;
    Journal journal;
    SceneObject* part = f.scene.CreateObject("Part");
    Record(part, journal);
    // This raycaster offers Part as its target, also at (50, 50), where no graphic lies; in the
    // middle of the screen the menu has to win over it.
    f.scene.CreateObject("Camera")->AddComponent<FakePhysicsRaycaster>()->target = part;
    SceneObject* canvas = f.MakeCanvas("Canvas");
    Record(f.MakePanel(canvas, "Menu", {0, 0}, {200, 200}), journal);

    f.Click({400, 300});
    EXPECT_EQ(journal, (Journal{"Menu:Down", "Menu:Up", "Menu:Click"}));
    journal.clear();
    f.Click({50, 50});
    EXPECT_EQ(journal, (Journal{"Part:Down", "Part:Up", "Part:Click"}));

    f.MoveTo({400, 300});
    EXPECT_TRUE(f.events->IsPointerOverGameObject());
    f.MoveTo({50, 50});
    // A collider under the pointer does not count as being over UI.
    EXPECT_FALSE(f.events->IsPointerOverGameObject());
    EXPECT_EQ(EventSystem::Current(), f.events);
}

TEST(EventSystem, HitsFollowSortOrderThenHierarchy) {
    UiFixture f;
    SceneObject* back = f.MakeCanvas("Back", 5);
    SceneObject* front = f.MakeCanvas("Front", 0);
    f.MakePanel(back, "BackPanel", {0, 0}, {300, 300});
    SceneObject* first = f.MakePanel(front, "First", {0, 0}, {200, 200});
    f.MakePanel(first, "FirstChild", {0, 0}, {50, 50});
    f.MakePanel(front, "Second", {50, 0}, {200, 200});

    // The canvas sorted later wins wherever it has a graphic.
    EXPECT_EQ(TopHit(f, {400, 300}), "BackPanel");
    back->GetComponent<Canvas>()->sortingOrder = -1;
    // Later siblings lie over earlier ones and their children.
    EXPECT_EQ(TopHit(f, {400, 300}), "Second");
    // Second spans x 350..550, so it covers First at 400 but not at 320.
    EXPECT_EQ(TopHit(f, {320, 300}), "First");
    f.scene.Find("Front/Second")->GetComponent<Image>()->raycastTarget = false;
    EXPECT_EQ(TopHit(f, {400, 300}), "FirstChild");
    std::vector<std::string> all;
    for (auto& hit : f.events->RaycastAll({400, 300}))
        all.push_back(hit.gameObject->Name());
    // Topmost first; BackPanel comes last because its canvas now sorts at -1. Second is absent, as
    // its Image no longer takes rays.
    EXPECT_EQ(all, (std::vector<std::string>{"FirstChild", "First", "BackPanel"}));

    // Equal sort order: the canvas later in the hierarchy is on top.
    back->GetComponent<Canvas>()->sortingOrder = 0;
    EXPECT_EQ(TopHit(f, {400, 300}), "FirstChild");
    // Moving Front before Back makes Back the later canvas, so the top hit changes while the
    // sorting orders stay equal.
    front->GetTransform().SetSiblingIndex(0);
    EXPECT_EQ(TopHit(f, {400, 300}), "BackPanel");
}

TEST(EventSystem, CanvasGroupsAndMasks) {
    UiFixture f;
    SceneObject* canvas = f.MakeCanvas("Canvas");
    f.MakePanel(canvas, "Below", {0, 0}, {400, 400});
    SceneObject* form = f.MakePanel(canvas, "Form", {0, 0}, {200, 200});
    auto* group = form->AddComponent<CanvasGroup>();
    SceneObject* buttonObject = f.MakePanel(form, "Submit", {0, 0}, {100, 40});
    auto* button = buttonObject->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });

    group->interactable = false;
    EXPECT_FALSE(button->IsInteractable());
    f.Click({400, 300});
    EXPECT_EQ(clicks, 0);
    group->interactable = true;
    f.Click({400, 300});
    EXPECT_EQ(clicks, 1);
    f.Frames(1);
    EXPECT_EQ(buttonObject->GetComponent<Image>()->tint, button->colors.highlightedColor);

    // A group that lets the pointer through exposes what lies below.
    group->blocksRaycasts = false;
    EXPECT_EQ(TopHit(f, {400, 300}), "Below");
    // A child group that ignores its parents decides for itself.
    auto* own = buttonObject->AddComponent<CanvasGroup>();
    own->ignoreParentGroups = true;
    EXPECT_EQ(TopHit(f, {400, 300}), "Submit");
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(*buttonObject), 1);
    // While own ignores its parents this 0.5 has no effect on the button; once it no longer does,
    // the alphas multiply: 0.5 * 0.5 = 0.25.
    group->alpha = 0.5f;
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(*buttonObject), 1);
    own->ignoreParentGroups = false;
    own->alpha = 0.5f;
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(*buttonObject), 0.25f);

    // A mask clips its children for the pointer.
    SceneObject* view = f.MakePanel(canvas, "View", {-300, 0}, {100, 100});
    view->AddComponent<Mask>();
    // Wide spans x -50..250 but View just 50..150, so x 200 is within Wide yet outside the mask,
    // and the ray falls through to Below.
    f.MakePanel(view, "Wide", {0, 0}, {300, 50});
    EXPECT_EQ(TopHit(f, {100, 300}), "Wide");
    EXPECT_EQ(TopHit(f, {200, 300}), "Below");
}

struct DragCase {
    const char* name;
    float moved;
    Journal expected;
};

void PrintTo(const DragCase& c, std::ostream* os) {
    *os << c.name;
}

class ClickOrDrag : public ::testing::TestWithParam<DragCase> {};

TEST_P(ClickOrDrag, ThresholdDecides) {
    UiFixture f;
    Journal journal;
    Record(f.MakePanel(f.MakeCanvas("Canvas"), "Card", {0, 0}, {300, 300}), journal);
    f.Press({400, 300});
    f.MoveTo({400 + GetParam().moved, 300});
    f.Release();
    EXPECT_EQ(journal, GetParam().expected);
}

// A travel of exactly 10 pixels already counts as a drag, 9.9 does not. A drag suppresses the
// click and ends in Up, Drop, EndDrag; the drop goes to Card itself, as the pointer has not left
// it.
INSTANTIATE_TEST_SUITE_P(
    EventSystem, ClickOrDrag,
    ::testing::Values(DragCase{"StillAClick", 9.9f, {"Card:Down", "Card:Up", "Card:Click"}},
                      DragCase{"Drag",
                               10,
                               {"Card:Down", "Card:BeginDrag", "Card:Drag", "Card:Up", "Card:Drop",
                                "Card:EndDrag"}}),
    [](const auto& info) { return std::string(info.param.name); });

namespace {
// Looks down +z from z = -10; ten pixels a world unit, the origin at the screen's centre.
class FakeCamera : public Behaviour, public CanvasCamera {
  public:
    // A parallel projection: z changes the reported depth but not x or y. (10, -5, 0) maps to
    // (500, 250) at depth 10.
    Vector3 WorldToScreenPoint(Vector3 p) const override {
        return {p.x * 10 + 400, p.y * 10 + 300, p.z + 10};
    }
    // The inverse of the mapping above, starting on the camera's plane: (450, 300) gives a ray
    // from (5, 0, -10) along +z.
    Ray ScreenPointToRay(Vector2 s) const override {
        return Ray({(s.x - 400) / 10, (s.y - 300) / 10, -10}, {0, 0, 1});
    }
};
} // namespace

TEST(EventSystem, WorldSpaceCanvasTakesThePointerThroughItsCamera) {
    UiFixture f;
    SceneObject* canvasObject = f.MakeCanvas("Labels");
    auto* canvas = canvasObject->GetComponent<Canvas>();
    canvas->renderMode = RenderMode::WorldSpace;
    canvasObject->GetComponent<RectTransform>()->SetSizeDelta({20, 10});
    // Sizes are world units here: the label covers x 0..10 and y -5..5, which the camera turns
    // into the rectangle (400, 250, 100, 100).
    SceneObject* label = f.MakePanel(canvasObject, "Label", {5, 0}, {10, 10});
    auto* rect = label->GetComponent<RectTransform>();
    EXPECT_EQ(TopHit(f, {450, 300}), ""); // no camera yet
    EXPECT_EQ(rect->ScreenRect(), Rect{});

    SceneObject* camera = f.scene.CreateObject("Main Camera");
    camera->AddComponent<FakeCamera>();
    canvas->worldCamera.Reset(camera);
    ExpectRect(rect->ScreenRect(), {400, 250, 100, 100});
    EXPECT_EQ(TopHit(f, {450, 300}), "Label");
    EXPECT_EQ(TopHit(f, {350, 300}), "");
    // The label now covers x -5..5, on screen 350..450, so 350 is its left edge and counts as a
    // hit. Moving to z 3 does not shift it on screen.
    canvasObject->GetTransform().SetPosition({-5, 0, 3});
    EXPECT_EQ(TopHit(f, {350, 300}), "Label");
}

TEST(EventSystem, DropGoesToTheObjectUnderThePointer) {
    UiFixture f;
    Journal journal;
    SceneObject* canvas = f.MakeCanvas("Canvas");
    Record(f.MakePanel(canvas, "Target", {200, 0}, {100, 100}), journal);
    Record(f.MakePanel(canvas, "Card", {-200, 0}, {100, 100}), journal);
    // Card keeps the drag events and the Up even once the pointer is over Target; the drop alone
    // goes to the object below the pointer.
    f.Drag({200, 300}, {600, 300});
    EXPECT_EQ(journal, (Journal{"Card:Down", "Card:BeginDrag", "Card:Drag", "Card:Drag", "Card:Drag",
                                "Card:Drag", "Card:Up", "Target:Drop", "Card:EndDrag"}));
}

// A click raises the count only if it follows the last one closely in both time and distance;
// otherwise it starts again at 1.
TEST(EventSystem, ClickCountsQuickSecondClicks) {
    UiFixture f;
    Journal journal;
    auto* recorder = Record(f.MakePanel(f.MakeCanvas("Canvas"), "Part", {0, 0}, {300, 300}), journal);
    f.Click({400, 300});
    EXPECT_EQ(recorder->lastClickCount, 1);
    f.Click({404, 300}); // 0.04 s after the first press, 4 pixels off
    EXPECT_EQ(recorder->lastClickCount, 2);
    f.Click({404, 300});
    EXPECT_EQ(recorder->lastClickCount, 3);
    f.Frames(15); // 0.3 s later: a new first click
    f.Click({404, 300});
    EXPECT_EQ(recorder->lastClickCount, 1);
    f.Click({450, 300}); // quick but far
    EXPECT_EQ(recorder->lastClickCount, 1);
}

TEST(EventSystem, TouchesDriveThePointer) {
    UiFixture f;
    Journal journal;
    Record(f.MakePanel(f.MakeCanvas("Canvas"), "Card", {0, 0}, {300, 300}), journal);
    Touch t;
    t.position = {400, 300};
    f.engine.GetInput().SetTouchesForOneFrame({t});
    f.engine.Frame();
    // A one-frame touch without an end phase still releases.
    f.engine.Frame();
    EXPECT_EQ(journal, (Journal{"Card:Down", "Card:Up", "Card:Click"}));
}

TEST(ScrollRect, ButtonInsideLetsTheScrollViewDrag) {
    UiFixture f;
    SceneObject* canvas = f.MakeCanvas("Canvas");
    SceneObject* view = f.MakePanel(canvas, "View", {0, 0}, {200, 200});
    auto* scroll = view->AddComponent<ScrollRect>();
    scroll->vertical = false;
    scroll->inertia = false;
    // Anchor and pivot sit at the left middle, so position 0 lines the content's left edge up with
    // the view's; it can then travel 600 - 200 = 400, and 100 of that reads as 0.25.
    SceneObject* content = f.MakeRect(view, "Content", {0, 0}, {600, 200}, {0, 0.5f});
    content->GetComponent<RectTransform>()->SetPivot({0, 0.5f});
    scroll->content.Reset(content->GetComponent<RectTransform>());
    SceneObject* buttonObject = f.MakePanel(content, "Item", {0, 0}, {100, 100});
    // The label lies over the button, so the press meets the label first and must be passed up to
    // the Button on its parent.
    f.MakePanel(buttonObject, "Label", {0, 0}, {80, 20})->AddComponent<Text>();
    auto* button = buttonObject->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    f.Frames(1);

    // The item sits at the middle of the content, 200 right of the view's centre.
    f.Click({600, 300});
    EXPECT_EQ(clicks, 1);
    // Button takes the click but not the drag, so the drag goes on to the ScrollRect above it and
    // the press is cancelled.
    f.Drag({600, 300}, {500, 320});
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button->IsPressed());
    // Horizontal only: the content followed the pointer by -100 in x.
    EXPECT_EQ(content->GetComponent<RectTransform>()->AnchoredPosition(), (Vector2{-100, 0}));
    EXPECT_NEAR(scroll->HorizontalNormalizedPosition(), 0.25f, 1e-4f);
}

TEST(ScrollRect, InertiaGlidesAndSlowsWithTheClock) {
    UiFixture f;
    SceneObject* canvas = f.MakeCanvas("Canvas");
    SceneObject* view = f.MakePanel(canvas, "View", {0, 0}, {200, 200});
    auto* scroll = view->AddComponent<ScrollRect>();
    scroll->vertical = false;
    scroll->movementType = ScrollRect::MovementType::Unrestricted;
    SceneObject* content = f.MakeRect(view, "Content", {0, 0}, {2000, 200});
    auto* rect = content->GetComponent<RectTransform>();
    scroll->content.Reset(rect);
    std::vector<Vector2> changes;
    scroll->onValueChanged.AddListener([&](Vector2 v) { changes.push_back(v); });
    f.Frames(1);

    f.Press({400, 300});
    for (int i = 1; i <= 10; ++i)
        f.MoveTo({400.0f - 20.0f * static_cast<float>(i), 300});
    const float afterDrag = rect->AnchoredPosition().x;
    EXPECT_FLOAT_EQ(afterDrag, -200);
    // 20 units a frame of 0.02 s: the measured velocity approaches -1000 a second.
    const float v = scroll->velocity.x;
    EXPECT_LT(v, -500);
    f.Release();
    // The release frame already glides one step at the decayed velocity.
    const float v1 = v * std::pow(0.135f, 0.02f);
    EXPECT_NEAR(scroll->velocity.x, v1, 1e-3f);
    EXPECT_NEAR(rect->AnchoredPosition().x, afterDrag + v1 * 0.02f, 1e-3f);
    f.Frames(1);
    EXPECT_NEAR(scroll->velocity.x, v1 * std::pow(0.135f, 0.02f), 1e-3f);
    // 6 s of decay would leave a speed of 1000 at about 0.006, so the exact 0 shows that a small
    // remainder is cut off.
    f.Frames(300);
    EXPECT_EQ(scroll->velocity.x, 0);
    const float rest = rect->AnchoredPosition().x;
    f.Frames(5);
    EXPECT_EQ(rect->AnchoredPosition().x, rest);
    EXPECT_FALSE(changes.empty());
}

TEST(ScrollRect, ElasticContentSpringsBack) {
    UiFixture f;
    SceneObject* canvas = f.MakeCanvas("Canvas");
    SceneObject* view = f.MakePanel(canvas, "View", {0, 0}, {200, 200});
    auto* scroll = view->AddComponent<ScrollRect>();
    scroll->horizontal = false;
    // Hung from the view's top edge, so y 0 shows the top, normalized position 1, and y 600 - 200
    // = 400 shows the bottom, normalized position 0.
    SceneObject* content = f.MakeRect(view, "Content", {0, 0}, {200, 600}, {0.5f, 1});
    auto* rect = content->GetComponent<RectTransform>();
    rect->SetPivot({0.5f, 1});
    scroll->content.Reset(rect);
    f.Frames(1);
    // Pulled down past the top by 100: the rubber band gives less than 100.
    f.Press({400, 300});
    f.MoveTo({400, 250});
    f.MoveTo({400, 200});
    EXPECT_LT(rect->AnchoredPosition().y, 0);
    EXPECT_GT(rect->AnchoredPosition().y, -100);
    f.Release();
    f.Frames(100);
    EXPECT_NEAR(rect->AnchoredPosition().y, 0, 0.5f);
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 1, 1e-2f);
    scroll->SetVerticalNormalizedPosition(0);
    EXPECT_NEAR(rect->AnchoredPosition().y, 400, 1e-3f);
}

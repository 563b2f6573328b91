#include <gtest/gtest.h>

#include <functional>

#include "platform/engine/ui/ContentSizeFitter.h"
#include "platform/engine/ui/HorizontalLayoutGroup.h"
#include "tests/platform/engine/ui/UiFixture.h"

namespace {
// A 400 x 100 row in the middle of an 800 x 600 screen (x 200..600, y 250..350),
// laying out A (50 x 40), B (70 x 100) and C (30 x 30) from its top-left
// corner, 10 apart: C starts at x 340. Only C has been read, so the group has
// placed A and B without a read of their own.
struct RowFixture : UiFixture {
    SceneObject* canvas = MakeCanvas("Canvas");
    SceneObject* row = MakeRect(canvas, "Row", {0, 0}, {400, 100});
    HorizontalLayoutGroup* group = row->AddComponent<HorizontalLayoutGroup>();
    SceneObject* a = MakeRect(row, "A", {0, 0}, {50, 40});
    SceneObject* b = MakeRect(row, "B", {0, 0}, {70, 100});
    SceneObject* c = MakeRect(row, "C", {0, 0}, {30, 30});

    RowFixture() {
        group->spacing = 10;
        ExpectRect(ScreenOf(c), {340, 320, 30, 30});
    }
    static RectTransform* RectOf(SceneObject* o) { return o->GetComponent<RectTransform>(); }
    static Rect ScreenOf(SceneObject* o) { return RectOf(o)->ScreenRect(); }
};

struct LayoutChange {
    const char* what;
    std::function<void(RowFixture&)> change;
    Rect c; // where C is afterwards
};
} // namespace

TEST(LayoutRefresh, ChildrenFollowEveryChangeTheirGroupDependsOn) {
    const std::vector<LayoutChange> cases = {
        {"sibling resized",
         [](RowFixture& f) {
             f.RectOf(f.a)->SetSizeDelta({80, 40});
         },
         {370, 320, 30, 30}},
        {"sibling deactivated", [](RowFixture& f) { f.b->SetActive(false); }, {260, 320, 30, 30}},
        {"sibling deactivated and back",
         [](RowFixture& f) {
             f.b->SetActive(false);
             ExpectRect(f.ScreenOf(f.c), {260, 320, 30, 30});
             f.b->SetActive(true);
         },
         {340, 320, 30, 30}},
        {"sibling never read destroyed",
         [](RowFixture& f) {
             Destroy(f.a);
             f.Frames(1);
         },
         {280, 320, 30, 30}},
        {"sibling's rect destroyed",
         [](RowFixture& f) {
             Destroy(f.RectOf(f.b));
             f.Frames(1);
         },
         {260, 320, 30, 30}},
        {"moved to the front",
         [](RowFixture& f) { f.c->GetTransform().SetAsFirstSibling(); },
         {200, 320, 30, 30}},
        {"sibling reparented away",
         [](RowFixture& f) { f.b->GetTransform().SetParent(&f.canvas->GetTransform()); },
         {260, 320, 30, 30}},
        {"child added in front",
         [](RowFixture& f) {
             SceneObject* d = f.MakeRect(f.row, "D", {0, 0}, {20, 20});
             d->GetTransform().SetAsFirstSibling();
         },
         {370, 320, 30, 30}},
        {"spacing set", [](RowFixture& f) { f.group->spacing = 20; }, {360, 320, 30, 30}},
        {"padding set", [](RowFixture& f) { f.group->padding.left = 15; }, {355, 320, 30, 30}},
        // 170 units of children, right-aligned in 400.
        {"alignment set",
         [](RowFixture& f) { f.group->childAlignment = TextAnchor::UpperRight; },
         {570, 320, 30, 30}},
        {"row made taller",
         [](RowFixture& f) {
             f.RectOf(f.row)->SetSizeDelta({400, 200});
         },
         {340, 370, 30, 30}},
        {"screen widened under a right-aligned stretched row",
         [](RowFixture& f) {
             auto* row = f.RectOf(f.row);
             row->SetAnchorMin({0, 0.5f});
             row->SetAnchorMax({1, 0.5f});
             row->SetSizeDelta({0, 100});
             f.group->childAlignment = TextAnchor::UpperRight;
             ExpectRect(f.ScreenOf(f.c), {770, 320, 30, 30});
             f.engine.ScreenState().width = 1000;
         },
         {970, 320, 30, 30}},
        // Two pixels a unit: the row covers the screen's width, 200 pixels tall.
        {"canvas scale set",
         [](RowFixture& f) { f.canvas->GetComponent<Canvas>()->scaleFactor = 2; },
         {280, 340, 60, 60}},
        // The read that finds the move takes it in as the anchored position;
        // the group places the child again at the next read.
        {"moved through its Transform",
         [](RowFixture& f) {
             f.c->GetTransform().SetPosition({10, 10, 0});
             f.RectOf(f.c)->Refresh();
         },
         {340, 320, 30, 30}},
    };
    for (const LayoutChange& test : cases) {
        SCOPED_TRACE(test.what);
        RowFixture f;
        test.change(f);
        ExpectRect(f.ScreenOf(f.c), test.c);
    }
}

TEST(LayoutRefresh, ChildMovedIntoAnotherGroupTakesItsPlaceThere) {
    RowFixture f;
    SceneObject* column = f.MakeRect(f.canvas, "Column", {0, -200}, {400, 100});
    column->AddComponent<HorizontalLayoutGroup>();
    SceneObject* d = f.MakeRect(column, "D", {0, 0}, {20, 20});
    // Column spans y 50..150: D sits at its top-left corner.
    ExpectRect(f.ScreenOf(d), {200, 130, 20, 20});

    f.c->GetTransform().SetParent(&column->GetTransform(), false);
    ExpectRect(f.ScreenOf(f.c), {220, 120, 30, 30});
    // D is laid out again without a change of its own.
    f.c->GetTransform().SetAsFirstSibling();
    ExpectRect(f.ScreenOf(d), {230, 130, 20, 20});
}

TEST(LayoutRefresh, ChildMovedIntoAnotherGroupIsMissedThereWhenDestroyed) {
    RowFixture f;
    SceneObject* column = f.MakeRect(f.canvas, "Column", {0, -200}, {400, 100});
    column->AddComponent<HorizontalLayoutGroup>();
    SceneObject* d = f.MakeRect(column, "D", {0, 0}, {20, 20});
    // A goes to the column's front, where the column places it exactly as the
    // row did; A itself is not read there.
    f.a->GetTransform().SetParent(&column->GetTransform(), false);
    f.a->GetTransform().SetAsFirstSibling();
    ExpectRect(f.ScreenOf(d), {250, 130, 20, 20});

    Destroy(f.a);
    f.Frames(1);
    ExpectRect(f.ScreenOf(d), {200, 130, 20, 20});
}

TEST(LayoutRefresh, FittedRowFollowsItsChildren) {
    RowFixture f;
    auto* fitter = f.row->AddComponent<ContentSizeFitter>();
    fitter->horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
    // 50 + 70 + 30 and two gaps, around the row's centre at x 400.
    ExpectRect(f.ScreenOf(f.row), {315, 250, 170, 100});
    ExpectRect(f.ScreenOf(f.c), {455, 320, 30, 30});

    // A child that only gains a rect (100 x 100 by default), no setter called.
    f.scene.CreateObject("D", f.row)->AddComponent<RectTransform>();
    ExpectRect(f.ScreenOf(f.row), {260, 250, 280, 100});
    f.RectOf(f.a)->SetSizeDelta({10, 40});
    ExpectRect(f.ScreenOf(f.row), {280, 250, 240, 100});
    ExpectRect(f.ScreenOf(f.c), {380, 320, 30, 30});

    // Switched off, the fitter leaves the width as it was.
    fitter->SetEnabled(false);
    f.RectOf(f.a)->SetSizeDelta({50, 40});
    ExpectRect(f.ScreenOf(f.row), {280, 250, 240, 100});
    fitter->SetEnabled(true);
    ExpectRect(f.ScreenOf(f.row), {260, 250, 280, 100});
}

TEST(LayoutRefresh, FittedChildMakesRoomInTheSameRead) {
    RowFixture f;
    f.a->AddComponent<HorizontalLayoutGroup>();
    f.a->AddComponent<ContentSizeFitter>()->horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
    // Not read until A is: A's fitter first sees it within A's own read.
    f.scene.CreateObject("A1", f.a)->AddComponent<RectTransform>();
    // A grows from 50 to 100 wide and stays against the row's left edge.
    ExpectRect(f.ScreenOf(f.a), {200, 310, 100, 40});
    ExpectRect(f.ScreenOf(f.c), {390, 320, 30, 30});
}

TEST(LayoutRefresh, GroupAddedAfterTheChildrenWereRead) {
    UiFixture f;
    SceneObject* canvas = f.MakeCanvas("Canvas");
    SceneObject* row = f.MakeRect(canvas, "Row", {0, 0}, {400, 100});
    SceneObject* a = f.MakeRect(row, "A", {0, 0}, {50, 40});
    auto* rect = a->GetComponent<RectTransform>();
    ExpectRect(rect->ScreenRect(), {375, 280, 50, 40});

    auto* group = row->AddComponent<HorizontalLayoutGroup>();
    ExpectRect(rect->ScreenRect(), {200, 310, 50, 40});
    // Disabled, the group leaves its children where it put them.
    group->SetEnabled(false);
    rect->SetAnchoredPosition({0, 0}); // its centre on the row's top-left corner
    ExpectRect(rect->ScreenRect(), {175, 330, 50, 40});
    group->SetEnabled(true);
    ExpectRect(rect->ScreenRect(), {200, 310, 50, 40});
}

TEST(LayoutRefresh, CopiesTakeTheValuesTheLayoutGivesNow) {
    RowFixture f;
    f.row->AddComponent<ContentSizeFitter>()->horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
    ExpectRect(f.ScreenOf(f.c), {455, 320, 30, 30});
    // Neither B nor the row has been read since.
    f.RectOf(f.a)->SetSizeDelta({80, 40});

    auto* copy = f.MakeRect(f.canvas, "Copy", {0, 0}, {1, 1})->GetComponent<RectTransform>();
    copy->CopyLayoutFrom(*f.RectOf(f.row));
    EXPECT_EQ(copy->SizeDelta(), (Vector2{200, 100}));
    copy->CopyLayoutFrom(*f.RectOf(f.b));
    EXPECT_EQ(copy->AnchoredPositionForLayout(), (Vector2{90 + 35, -50}));
}

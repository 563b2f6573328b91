/*
 * These tests read rectangles back in screen pixels after changing anchors, scales, screen size or
 * layout components, and compare them with positions worked out by hand. Each test builds a fresh
 * UiFixture, hangs rectangles under a canvas and then reads ScreenRect or GetRect. No frame is run
 * anywhere here, so every change has to show up in the very next read. Screen coordinates start at
 * the bottom left, with y growing upwards.
 */
#include <gtest/gtest.h>

#include "platform/engine/ui/ContentSizeFitter.h"
#include "platform/engine/ui/GridLayoutGroup.h"
#include "platform/engine/ui/HorizontalLayoutGroup.h"
#include "tests/platform/engine/ui/UiFixture.h"

// With the two anchors apart, the edges follow the screen; with both anchors on one point, the
// size stays fixed and the position follows that point.
TEST(RectTransform, AnchoredRectsFollowTheScreenSize) {
    UiFixture f(800, 600);
    SceneObject* canvas = f.MakeCanvas("Canvas");
    // Stretched over the screen, 10 in from the left and bottom, 20 from the right and top.
    SceneObject* panel = f.scene.CreateObject("Panel", canvas);
    auto* stretched = panel->AddComponent<RectTransform>();
    stretched->SetAnchorMin({0, 0});
    stretched->SetAnchorMax({1, 1});
    stretched->SetOffsetMin({10, 10});
    stretched->SetOffsetMax({-20, -20});
    // 100 x 50, its top-right corner 5 from the screen's top-right corner.
    SceneObject* corner = f.MakeRect(canvas, "Corner", {-5, -5}, {100, 50}, {1, 1});
    auto* cornerRect = corner->GetComponent<RectTransform>();
    // The anchored position is measured from the anchor to the pivot. With the pivot in the
    // top-right corner, that corner sits 5 in from the screen's: x 800 - 5 - 100 = 695, y 600 - 5
    // - 50 = 545.
    cornerRect->SetPivot({1, 1});
    cornerRect->SetAnchoredPosition({-5, -5});

    ExpectRect(stretched->ScreenRect(), {10, 10, 770, 570});
    ExpectRect(cornerRect->ScreenRect(), {695, 545, 100, 50});
    // The size delta is the size less the anchors' span: 770 - 800 and 570 - 600, the same as
    // offset max minus offset min.
    EXPECT_EQ(stretched->SizeDelta(), (Vector2{-30, -30}));

    // Neither rectangle is touched after this, so the read itself must notice the new size: 1280 -
    // 10 - 20 = 1250 wide, and the corner moves to 1280 - 5 - 100 = 1175.
    f.engine.ScreenState().width = 1280;
    f.engine.ScreenState().height = 720;
    ExpectRect(stretched->ScreenRect(), {10, 10, 1250, 690});
    ExpectRect(cornerRect->ScreenRect(), {1175, 665, 100, 50});
    EXPECT_TRUE(cornerRect->ContainsScreenPoint({1200, 700}));
    // The corner rectangle spans y 665..715, so this point lies below it.
    EXPECT_FALSE(cornerRect->ContainsScreenPoint({1200, 600}));
}

TEST(RectTransform, CanvasScalesWithTheShorterSide) {
    UiFixture f(1600, 900);
    SceneObject* canvasObject = f.MakeCanvas("Canvas");
    auto* canvas = canvasObject->GetComponent<Canvas>();
    canvas->uiScaleMode = CanvasScaleMode::ScaleWithScreenSize;
    canvas->referenceResolution = {800, 600};
    canvas->screenMatchMode = ScreenMatchMode::Expand;
    SceneObject* button = f.MakeRect(canvasObject, "Button", {0, 0}, {100, 50});
    auto* rect = button->GetComponent<RectTransform>();
    // 900 / 600 is smaller than 1600 / 800: 1.5 pixels a unit.
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 1.5f);
    // The centre stays at (800, 450) and the size is scaled around it: 100 units become 150
    // pixels, so x is 800 - 75.
    ExpectRect(rect->ScreenRect(), {725, 412.5f, 150, 75});
    // GetRect is in canvas units and relative to the pivot: 1600 / 1.5 by 900 / 1.5, starting half
    // of that to the left of and below the centre.
    ExpectRect(canvasObject->GetComponent<RectTransform>()->GetRect(), {-533.3333f, -300, 1066.6667f, 600});

    // Portrait: the width is now the shorter side.
    f.engine.ScreenState().width = 400;
    f.engine.ScreenState().height = 900;
    // The ratios are now 400 / 800 = 0.5 and 900 / 600 = 1.5, and Expand takes the smaller.
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 0.5f);
    ExpectRect(rect->ScreenRect(), {175, 437.5f, 50, 25});

    canvas->screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    // A match of 1 goes by height alone: 900 / 600, even though the width's ratio is 0.5.
    canvas->matchWidthOrHeight = 1;
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 1.5f);
}

TEST(RectTransform, MovesThroughTheTransformBecomeTheAnchoredPosition) {
    UiFixture f;
    SceneObject* canvas = f.MakeCanvas("Canvas");
    SceneObject* slot = f.MakeRect(canvas, "Slot", {100, 0}, {80, 80});
    SceneObject* card = f.MakeRect(slot, "Card", {0, 0}, {60, 60});
    auto* rect = card->GetComponent<RectTransform>();
    ExpectRect(rect->ScreenRect(), {470, 270, 60, 60});

    // Overlay canvas world space is screen pixels: following the pointer.
    card->GetTransform().SetPosition({200, 100, 0});
    // The anchor is the slot's centre at (500, 300), so a pivot at (200, 100) is -300 and -200
    // away from it.
    EXPECT_NEAR(rect->AnchoredPosition().x, -300, 1e-3f);
    EXPECT_NEAR(rect->AnchoredPosition().y, -200, 1e-3f);
    ExpectRect(rect->ScreenRect(), {170, 70, 60, 60});

    card->GetTransform().SetLocalPosition({0, 0, 0});
    EXPECT_EQ(rect->AnchoredPosition(), (Vector2{0, 0}));
    ExpectRect(rect->ScreenRect(), {470, 270, 60, 60});

    // The anchored position stays the truth when the parent resizes.
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({0, 0});
    rect->SetAnchoredPosition({30, 30});
    // The slot grows around its centre, which puts its lower left corner at (400, 200). The card's
    // pivot keeps 30 from that corner, at (430, 230), and half its size brings the edge back to
    // (400, 200).
    slot->GetComponent<RectTransform>()->SetSizeDelta({200, 200});
    ExpectRect(rect->ScreenRect(), {400, 200, 60, 60});
}

TEST(RectTransform, ScaledAndHiddenRectangles) {
    UiFixture f;
    SceneObject* canvas = f.MakeCanvas("Canvas");
    SceneObject* label = f.MakeRect(canvas, "Label", {0, 0}, {100, 100});
    auto* rect = label->GetComponent<RectTransform>();
    // Scaling works around the pivot, here the centre: 100 units become 50 pixels, from 400 - 25 =
    // 375.
    label->GetTransform().SetLocalScale({0.5f, 0.5f, 1});
    ExpectRect(rect->ScreenRect(), {375, 275, 50, 50});
    EXPECT_TRUE(rect->ContainsScreenPoint({380, 280}));
    EXPECT_FALSE(rect->ContainsScreenPoint({360, 280}));
    // A label collapsed to nothing takes no pointer.
    label->GetTransform().SetLocalScale({0, 0, 0});
    // The point is the very spot the label has collapsed onto, so a zero size has to be refused
    // even there.
    EXPECT_FALSE(rect->ContainsScreenPoint({400, 300}));
    // Not under a canvas: no screen placement.
    SceneObject* loose = f.scene.CreateObject("Loose");
    EXPECT_EQ(loose->AddComponent<RectTransform>()->ScreenRect(), Rect{});
}

TEST(LayoutGroups, GridPlacesCellsFromTheTopLeft) {
    UiFixture f;
    SceneObject* canvas = f.MakeCanvas("Canvas");
    SceneObject* content = f.MakeRect(canvas, "Content", {0, 0}, {250, 400});
    auto* grid = content->AddComponent<GridLayoutGroup>();
    grid->cellSize = {100, 50};
    grid->spacing = {10, 5};
    // The first number is the left padding and the third the top: the first cell starts at x 275 +
    // 20 = 295 and y 500 - 10 - 50 = 440.
    grid->padding = {20, 0, 10, 0};
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 5; ++i) {
        // The 1 x 1 size is a throwaway, since the grid gives each cell its own cell size.
        cells.push_back(
            f.MakeRect(content, "Cell" + std::to_string(i), {0, 0}, {1, 1})->GetComponent<RectTransform>());
    }
    // Content spans x 275..525 and y 100..500; two columns fit in 230 units.
    ExpectRect(cells[0]->ScreenRect(), {295, 440, 100, 50});
    ExpectRect(cells[1]->ScreenRect(), {405, 440, 100, 50});
    // The third cell wraps to the second row, one cell height and one gap down: 440 - 50 - 5 =
    // 385.
    ExpectRect(cells[2]->ScreenRect(), {295, 385, 100, 50});
    ExpectRect(cells[4]->ScreenRect(), {295, 330, 100, 50});

    // Inactive children take no cell; a cell width set later is seen at once.
    cells[1]->Object().SetActive(false);
    grid->cellSize.x = 50;
    // With its neighbour inactive, this cell moves up to second place: 295 + 50 + 10 = 355.
    ExpectRect(cells[2]->ScreenRect(), {355, 440, 50, 50});

    auto* fitter = content->AddComponent<ContentSizeFitter>();
    fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    // Four cells 50 wide with gaps of 10 would fit side by side in the 230 units, so the column
    // count is fixed to make the height depend on the number of cells.
    grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 1;
    // Four active cells in one column: 10 + 4 * 50 + 3 * 5.
    EXPECT_FLOAT_EQ(content->GetComponent<RectTransform>()->GetRect().height, 225);
}

TEST(LayoutGroups, HorizontalGroupKeepsChildSizes) {
    UiFixture f;
    SceneObject* canvas = f.MakeCanvas("Canvas");
    SceneObject* row = f.MakeRect(canvas, "Row", {0, 0}, {400, 100});
    row->AddComponent<HorizontalLayoutGroup>()->spacing = 10;
    auto* a = f.MakeRect(row, "A", {0, 0}, {50, 40})->GetComponent<RectTransform>();
    auto* b = f.MakeRect(row, "B", {0, 0}, {70, 100})->GetComponent<RectTransform>();
    // Both children hang from the row's top edge at y 350 with their own heights, 350 - 40 = 310
    // and 350 - 100 = 250; B starts at 200 + 50 + 10.
    ExpectRect(a->ScreenRect(), {200, 310, 50, 40});
    ExpectRect(b->ScreenRect(), {260, 250, 70, 100});
}

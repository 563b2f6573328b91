/*
 * Sets the grid's cell width once, on waking, to a fraction of the screen width and leaves the
 * cell height alone.
 */
#include "catalogue/SetContentPanelLayout.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/Screen.h"
#include "platform/engine/registry/TypeBuilder.h"
#include "platform/engine/ui/GridLayoutGroup.h"

void SetContentPanelLayout::Awake() {
    gridLayoutGroup = GetComponent<GridLayoutGroup>();
    screenWidth = static_cast<float>(Screen::Width());
    screenHeight = static_cast<float>(Screen::Height());
    // A screen 1080 wide with the default ratio 0.5 gives cells 540 wide; without a grid nothing
    // is resized.
    if (GridLayoutGroup* grid = gridLayoutGroup.Get())
        grid->cellSize.x = screenWidth * screenRatio;
}

void SetContentPanelLayout::Describe(TypeBuilder<SetContentPanelLayout>& b) {
    b.ARCLASS_FIELD(SetContentPanelLayout, screenRatio);
}

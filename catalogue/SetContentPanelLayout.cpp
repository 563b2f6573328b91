#include "catalogue/SetContentPanelLayout.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/Screen.h"
#include "platform/engine/ui/GridLayoutGroup.h"

void SetContentPanelLayout::Awake() {
    gridLayoutGroup = GetComponent<GridLayoutGroup>();
    screenWidth = static_cast<float>(Screen::Width());
    screenHeight = static_cast<float>(Screen::Height());
    if (GridLayoutGroup* grid = gridLayoutGroup.Get()) grid->cellSize.x = screenWidth * screenRatio;
}

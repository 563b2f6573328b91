/*
 * Awake applies the multiplier to the line renderers and records the first child's scale, and
 * Start later hands the main camera to the canvases that exist at that moment, so a canvas added
 * afterwards gets none from here.
 */
#include "viewing/AssignCamToWorldCanvas.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/components/Camera.h"
#include "platform/engine/components/LineRenderer.h"
#include "platform/engine/ui/Canvas.h"

void AssignCamToWorldCanvas::Awake() {
    if (!Object().Children().empty())
        scaleValue = Object().Children().front()->GetTransform().LocalScale().x;
    for (LineRenderer* line : Object().GetComponentsInChildren<LineRenderer>(true))
        line->widthMultiplier = lineWidthMultiplier;
}

void AssignCamToWorldCanvas::Start() {
    Camera* main = Camera::Main();
    // Without a main camera the canvas gets null, which also clears a camera set before.
    for (Canvas* canvas : Object().GetComponentsInChildren<Canvas>(false))
        canvas->worldCamera = main ? &main->Object() : nullptr;
}

void AssignCamToWorldCanvas::Describe(TypeBuilder<AssignCamToWorldCanvas>& b) {
    b.ARCLASS_FIELD(AssignCamToWorldCanvas, lineWidthMultiplier);
}

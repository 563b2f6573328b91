/*
 * Builds an ellipse outline once per enable and hands it to the sibling line renderer, in local
 * space so it follows the object.
 */
#include "toolkit/LineRendererPath.h"

#include <cmath>

#include "platform/engine/SceneObject.h"
#include "platform/engine/components/LineRenderer.h"

void LineRendererPath::Awake() {
    line.Reset(GetComponent<LineRenderer>());
}

void LineRendererPath::OnEnable() {
    LineRenderer* l = line.Get();
    if (!l || segments <= 0)
        return;
    l->useWorldSpace = false;
    std::vector<Vector3> points;
    // The end is inclusive so the last point lands on the first: 36 segments give 37 points, 10
    // degrees apart.
    for (int i = 0; i <= segments; ++i) {
        const float a =
            (20.0f + static_cast<float>(i) * 360.0f / static_cast<float>(segments)) * Mathf::Deg2Rad;
        points.push_back({std::sin(a) * xradius, std::cos(a) * yradius, 0});
    }
    l->SetPositions(std::move(points));
}

void LineRendererPath::Describe(TypeBuilder<LineRendererPath>& b) {
    b.ARCLASS_FIELD(LineRendererPath, segments)
        .ARCLASS_FIELD(LineRendererPath, xradius)
        .ARCLASS_FIELD(LineRendererPath, yradius);
}

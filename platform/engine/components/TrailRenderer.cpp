#include "platform/engine/components/TrailRenderer.h"

#include <algorithm>

#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"

void TrailRenderer::LateUpdate() {
    const double now = Time::Now();
    std::erase_if(points_, [&](const Point& p) { return now - p.recordedAt > time; });
    if (!emitting)
        return;
    const Vector3 here = GetTransform().Position();
    if (!points_.empty() && Vector3::Distance(points_.back().position, here) < minVertexDistance)
        return;
    points_.push_back({here, now});
}

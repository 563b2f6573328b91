/*
 * Records the object's path as timed points, one LateUpdate at a time, and drops those that have
 * outlived `time`.
 */
#include "platform/engine/components/TrailRenderer.h"

#include <algorithm>

#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/registry/TypeBuilder.h"

void TrailRenderer::LateUpdate() {
    const double now = Time::Now();
    // Expiry runs before the `emitting` test, so an existing trail keeps shrinking while emission
    // is off.
    std::erase_if(points_, [&](const Point& p) { return now - p.recordedAt > time; });
    if (!emitting)
        return;
    const Vector3 here = GetTransform().Position();
    // Distance is measured from the last recorded point, not the last frame, so slow motion adds
    // up until it earns a point.
    if (!points_.empty() && Vector3::Distance(points_.back().position, here) < minVertexDistance)
        return;
    points_.push_back({here, now});
}

void TrailRenderer::Describe(TypeBuilder<TrailRenderer>& b) {
    b.Include<Renderer>()
        .ARCLASS_FIELD(TrailRenderer, time)
        .ARCLASS_FIELD(TrailRenderer, startWidth)
        .ARCLASS_FIELD(TrailRenderer, endWidth)
        .ARCLASS_FIELD(TrailRenderer, widthMultiplier)
        .ARCLASS_FIELD(TrailRenderer, startColor)
        .ARCLASS_FIELD(TrailRenderer, endColor)
        .ARCLASS_FIELD(TrailRenderer, emitting)
        .ARCLASS_FIELD(TrailRenderer, minVertexDistance)
        .ARCLASS_OPERATION(TrailRenderer, Clear);
}

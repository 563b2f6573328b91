/*
 * Keeps the line's point list within its bounds and converts points between world and object
 * space. WorldPosition goes from the list to world space, LocalBounds from the list to object
 * space, and `useWorldSpace` decides which of them has to transform.
 */
#include "platform/engine/components/LineRenderer.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/registry/TypeBuilder.h"

void LineRenderer::SetPositionCount(int count) {
    // A negative count empties the list; cast directly to size_t it would become a huge size.
    positions.resize(count > 0 ? static_cast<size_t>(count) : 0);
}

void LineRenderer::SetPosition(int index, Vector3 position) {
    if (index >= 0 && index < positionCount())
        positions[static_cast<size_t>(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
    return index >= 0 && index < positionCount() ? positions[static_cast<size_t>(index)] : Vector3::Zero();
}

Vector3 LineRenderer::WorldPosition(int index) const {
    const Vector3 p = GetPosition(index);
    return useWorldSpace ? p : GetTransform().TransformPoint(p);
}

std::optional<::Bounds> LineRenderer::LocalBounds() const {
    if (positions.empty())
        return std::nullopt;
    const Matrix4x4 toLocal = GetTransform().WorldToLocalMatrix();
    ::Bounds box;
    for (size_t i = 0; i < positions.size(); ++i) {
        // For an unrotated, unscaled object at x = 10, a world point at x = 12 counts as 2 here.
        const Vector3 p = useWorldSpace ? toLocal.MultiplyPoint3x4(positions[i]) : positions[i];
        if (i == 0) {
            // Starting from the first point keeps the box's default value out of the result.
            box.SetMinMax(p, p);
        } else {
            box.Encapsulate(p);
        }
    }
    return box;
}

void LineRenderer::Describe(TypeBuilder<LineRenderer>& b) {
    b.Include<Renderer>()
        .ARCLASS_FIELD(LineRenderer, positions)
        .ARCLASS_FIELD(LineRenderer, widthMultiplier)
        .ARCLASS_FIELD(LineRenderer, startWidth)
        .ARCLASS_FIELD(LineRenderer, endWidth)
        .ARCLASS_FIELD(LineRenderer, startColor)
        .ARCLASS_FIELD(LineRenderer, endColor)
        .ARCLASS_FIELD(LineRenderer, useWorldSpace)
        .ARCLASS_FIELD(LineRenderer, loop);
}

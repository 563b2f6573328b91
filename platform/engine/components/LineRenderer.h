#pragma once

#include <vector>

#include "platform/engine/components/Renderer.h"
#include "platform/engine/math/Color.h"
#include "platform/engine/math/Vector3.h"

template <class T> class TypeBuilder;

// A strip through a list of points, `startWidth` to `endWidth` wide (each times
// `widthMultiplier`) and coloured from `startColor` to `endColor`. Points are in
// world space, or in the object's space when `useWorldSpace` is off.
class LineRenderer : public Renderer {
  public:
    static void Describe(TypeBuilder<LineRenderer>& b);

    std::vector<Vector3> positions;
    float widthMultiplier = 1;
    float startWidth = 1;
    float endWidth = 1;
    Color startColor = Color::White();
    Color endColor = Color::White();
    bool useWorldSpace = true;
    bool loop = false;

    int positionCount() const { return static_cast<int>(positions.size()); }
    // New points are at the origin; removed ones are dropped from the end.
    void SetPositionCount(int count);
    // An index outside the list is ignored (a position of the origin is read).
    void SetPosition(int index, Vector3 position);
    Vector3 GetPosition(int index) const;
    void SetPositions(std::vector<Vector3> points) { positions = std::move(points); }
    // The point in world space, whichever space the list uses.
    Vector3 WorldPosition(int index) const;

  protected:
    std::optional<::Bounds> LocalBounds() const override;
};

#pragma once

#include "platform/engine/ui/LayoutGroup.h"

// Lays the children out in cells of one size, row by row or column by column
// from a chosen corner.
class GridLayoutGroup : public LayoutGroup {
  public:
    enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class Axis { Horizontal, Vertical };
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    Vector2 cellSize{100, 100};
    Vector2 spacing{0, 0};
    Corner startCorner = Corner::UpperLeft;
    Axis startAxis = Axis::Horizontal;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    void Arrange(RectTransform& self) override;
    Vector2 PreferredSize(RectTransform& self) override;

  private:
    // Columns and rows that the rectangle (or the constraint) allows for n cells.
    void CellCounts(RectTransform& self, int n, int& columns, int& rows) const;
};

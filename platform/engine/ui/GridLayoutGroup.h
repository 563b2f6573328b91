#pragma once

#include "platform/engine/ui/LayoutGroup.h"

template <class T> class TypeBuilder;

// Lays the children out in cells of one size, row by row or column by column
// from a chosen corner.
class GridLayoutGroup : public LayoutGroup {
  public:
    static void Describe(TypeBuilder<GridLayoutGroup>& b);

    enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class Axis { Horizontal, Vertical };
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    Vector2 cellSize{100, 100};
    Vector2 spacing{0, 0};
    Corner startCorner = Corner::UpperLeft;
    Axis startAxis = Axis::Horizontal;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

  protected:
    void ArrangeChildren(RectTransform& self, const std::vector<RectTransform*>& children) override;
    Vector2 PreferredSizeOf(RectTransform& self, const std::vector<RectTransform*>& children) override;
    bool OwnSettingsChanged() override;

  private:
    struct Settings {
        Vector2 cellSize;
        Vector2 spacing;
        Corner startCorner;
        Axis startAxis;
        Constraint constraint;
        int constraintCount;
        friend bool operator==(const Settings&, const Settings&) = default;
    };

    // Columns and rows that the rectangle (or the constraint) allows for n cells.
    void CellCounts(RectTransform& self, int n, int& columns, int& rows) const;

    Settings seen_{cellSize, spacing, startCorner, startAxis, constraint, constraintCount};
};

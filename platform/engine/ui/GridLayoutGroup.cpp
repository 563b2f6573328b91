/*
 * Places children in equal cells, filling one line along the start axis before beginning the next.
 * CellCounts gives the number of columns and rows from the constraint or from the room available;
 * ArrangeChildren cuts that down to what the children need and positions them, while
 * PreferredSizeOf turns counts into a size. The two share the counting but treat a flexible grid
 * differently.
 */
#include "platform/engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/engine/registry/TypeBuilder.h"
#include "platform/engine/ui/RectTransform.h"

namespace {
// Rounds up, so a partly filled line counts: 7 children in lines of 3 need 3 lines.
int CeilDiv(int a, int b) {
    return b <= 0 ? a : a / b + (a % b != 0 ? 1 : 0);
}

// The last cell needs no spacing after it, so one spacing is added to the room: 320 wide with
// cells of 100 and spacing 10 gives 330 / 110 = 3. At least one cell is reported even when none
// fits.
int FittingCount(float available, float cell, float spacing) {
    if (cell + spacing <= 0)
        return INT_MAX;
    // A small allowance so that an exact fit is not lost to rounding.
    return std::max(1, static_cast<int>(std::floor((available + spacing + 0.001f) / (cell + spacing))));
}
} // namespace

void GridLayoutGroup::CellCounts(RectTransform& self, int n, int& columns, int& rows) const {
    // A count below 1 is raised to 1. With a fixed count the other dimension follows from n; a
    // flexible grid ignores n and may report more cells than there are children.
    const int count = std::max(1, constraintCount);
    const Rect rect = self.RectForLayout();
    if (constraint == Constraint::FixedColumnCount) {
        columns = count;
        rows = CeilDiv(n, count);
    } else if (constraint == Constraint::FixedRowCount) {
        rows = count;
        columns = CeilDiv(n, count);
    } else {
        columns = FittingCount(rect.width - static_cast<float>(padding.Horizontal()), cellSize.x, spacing.x);
        rows = FittingCount(rect.height - static_cast<float>(padding.Vertical()), cellSize.y, spacing.y);
    }
}

void GridLayoutGroup::ArrangeChildren(RectTransform& self, const std::vector<RectTransform*>& children) {
    const int n = static_cast<int>(children.size());
    if (n == 0)
        return;
    int columns = 0;
    int rows = 0;
    CellCounts(self, n, columns, rows);
    int perMainAxis = 0;
    int actualColumns = 0;
    int actualRows = 0;
    if (startAxis == Axis::Horizontal) {
        // Limits the line to the children present, so that two children in a grid with room for
        // five are aligned as a block two wide. The clamps need n to be at least 1, which the
        // early return ensures.
        perMainAxis = std::clamp(columns, 1, n);
        actualColumns = perMainAxis;
        actualRows = std::clamp(rows, 1, CeilDiv(n, perMainAxis));
    } else {
        perMainAxis = std::clamp(rows, 1, n);
        actualRows = perMainAxis;
        actualColumns = std::clamp(columns, 1, CeilDiv(n, perMainAxis));
    }
    const float requiredX =
        static_cast<float>(actualColumns) * cellSize.x + static_cast<float>(actualColumns - 1) * spacing.x;
    const float requiredY =
        static_cast<float>(actualRows) * cellSize.y + static_cast<float>(actualRows - 1) * spacing.y;
    const float startX = StartOffset(self, 0, requiredX);
    const float startY = StartOffset(self, 1, requiredY);
    // Relies on the corner order that Describe lists: odd values are right corners and the last
    // two are lower ones. From a right corner with 3 columns, column 0 becomes 2.
    const int corner = static_cast<int>(startCorner);
    for (int i = 0; i < n; ++i) {
        int x = startAxis == Axis::Horizontal ? i % perMainAxis : i / perMainAxis;
        int y = startAxis == Axis::Horizontal ? i / perMainAxis : i % perMainAxis;
        if (corner % 2 == 1)
            x = actualColumns - 1 - x;
        if (corner / 2 == 1)
            y = actualRows - 1 - y;
        RectTransform& child = *children[static_cast<size_t>(i)];
        SetChildAlongAxis(child, 0, startX + (cellSize.x + spacing.x) * static_cast<float>(x), cellSize.x);
        SetChildAlongAxis(child, 1, startY + (cellSize.y + spacing.y) * static_cast<float>(y), cellSize.y);
    }
}

Vector2 GridLayoutGroup::PreferredSizeOf(RectTransform& self, const std::vector<RectTransform*>& children) {
    const int n = static_cast<int>(children.size());
    int columns = 0;
    int rows = 0;
    if (constraint == Constraint::Flexible) {
        // Without a constraint the preferred shape is square; the rows follow
        // from the columns that the current width holds.
        columns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
        int fitting = 0;
        CellCounts(self, n, fitting, rows);
        rows = CeilDiv(n, std::max(1, fitting));
    } else {
        CellCounts(self, n, columns, rows);
    }
    // Each cell is counted with its spacing and one spacing is then taken off: 3 columns of 100
    // with spacing 10 make 330 - 10 = 320, plus padding.
    return {static_cast<float>(padding.Horizontal()) +
                (cellSize.x + spacing.x) * static_cast<float>(columns) - spacing.x,
            static_cast<float>(padding.Vertical()) + (cellSize.y + spacing.y) * static_cast<float>(rows) -
                spacing.y};
}

// Compares the public fields with the snapshot from the last call and replaces it, so a change is
// reported once and a second call returns false.
bool GridLayoutGroup::OwnSettingsChanged() {
    const Settings now{cellSize, spacing, startCorner, startAxis, constraint, constraintCount};
    const bool changed = now != seen_;
    seen_ = now;
    return changed;
}

void GridLayoutGroup::Describe(TypeBuilder<GridLayoutGroup>& b) {
    b.Include<LayoutGroup>()
        .ARCLASS_FIELD(GridLayoutGroup, cellSize)
        .ARCLASS_FIELD(GridLayoutGroup, spacing)
        .ARCLASS_FIELD(GridLayoutGroup, startCorner, {"UpperLeft", "UpperRight", "LowerLeft", "LowerRight"})
        .ARCLASS_FIELD(GridLayoutGroup, startAxis, {"Horizontal", "Vertical"})
        .ARCLASS_FIELD(GridLayoutGroup, constraint, {"Flexible", "FixedColumnCount", "FixedRowCount"})
        .ARCLASS_FIELD(GridLayoutGroup, constraintCount);
}

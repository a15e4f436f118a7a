#pragma once

#include <QRect>
#include <vector>

namespace velmo {
class CellGrid;
}

namespace velmo::qt {

// Where a grid's cells fall in its widget. Sizes come in twips; a grid whose cells add up to
// more than the widget holds is drawn a little smaller along that side, so every cell shows
// (both the scoresheet and the list are laid out so in window/layout.h). Cell edges are whole
// pixels, so pictures and lines sit crisply and no seam opens between cells.
class GridGeometry {
public:
    GridGeometry(const CellGrid& grid, const QRect& inner);

    QRect CellRect(int row, int col) const;

    // The cell under a widget position, or -1 off the cells.
    int ColumnAt(double x) const { return IndexAt(colEdges_, x); }
    int RowAt(double y) const { return IndexAt(rowEdges_, y); }

    // A widget position in the grid's own twips from its top-left corner, measured so that a
    // point drawn inside cell c lies within that cell's twips, as the handlers work it out.
    double TwipsX(double x) const { return ToTwips(colEdges_, colStarts_, colScale_, x); }
    double TwipsY(double y) const { return ToTwips(rowEdges_, rowStarts_, rowScale_, y); }

    // The pixel edges of the columns and rows: count + 1 values each.
    const std::vector<int>& ColumnEdges() const { return colEdges_; }
    const std::vector<int>& RowEdges() const { return rowEdges_; }

private:
    static int IndexAt(const std::vector<int>& edges, double pos);
    static double ToTwips(const std::vector<int>& edges, const std::vector<int>& starts,
                          double scale, double pos);

    std::vector<int> colEdges_;
    std::vector<int> rowEdges_;
    // Twips at the start of each column and row, and one past the last.
    std::vector<int> colStarts_;
    std::vector<int> rowStarts_;
    double colScale_ = 1.0;
    double rowScale_ = 1.0;
};

}  // namespace velmo::qt

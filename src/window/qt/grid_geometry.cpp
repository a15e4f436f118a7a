#include "window/qt/grid_geometry.h"

#include <algorithm>
#include <cmath>

#include "controls/cell_grid.h"
#include "window/qt/layout.h"

namespace velmo::qt {

namespace {

// Lays out `count` sizes (twips) from `origin` over `room` pixels: the twips starts, the pixel
// edges, and the scale used (at most 1: cells never grow).
double Lay(int count, int origin, int room, const auto& sizeOf, std::vector<int>& starts,
           std::vector<int>& edges) {
    starts.assign(1, 0);
    for (int i = 0; i < count; ++i) starts.push_back(starts.back() + std::max(0, sizeOf(i)));
    const double total = TwipsToPixels(starts.back());
    const double scale = total > room && total > 0 ? room / total : 1.0;
    edges.clear();
    for (int start : starts) {
        edges.push_back(origin + static_cast<int>(std::lround(TwipsToPixels(start) * scale)));
    }
    return scale;
}

}  // namespace

GridGeometry::GridGeometry(const CellGrid& grid, const QRect& inner) {
    colScale_ = Lay(
        grid.Cols(), inner.left(), inner.width(), [&](int c) { return grid.ColWidth(c); },
        colStarts_, colEdges_);
    rowScale_ = Lay(
        grid.Rows(), inner.top(), inner.height(), [&](int r) { return grid.RowHeight(r); },
        rowStarts_, rowEdges_);
}

QRect GridGeometry::CellRect(int row, int col) const {
    const auto c = static_cast<std::size_t>(col);
    const auto r = static_cast<std::size_t>(row);
    return QRect(QPoint(colEdges_[c], rowEdges_[r]),
                 QPoint(colEdges_[c + 1] - 1, rowEdges_[r + 1] - 1));
}

int GridGeometry::IndexAt(const std::vector<int>& edges, double pos) {
    if (edges.size() < 2 || pos < edges.front() || pos >= edges.back()) return -1;
    const auto next = std::upper_bound(edges.begin(), edges.end(), pos);
    return static_cast<int>(next - edges.begin()) - 1;
}

double GridGeometry::ToTwips(const std::vector<int>& edges, const std::vector<int>& starts,
                             double scale, double pos) {
    // Inside the cells each cell maps its own pixels onto its own twips; beyond them the scale
    // carries on, so a point past the last cell stays past it.
    const int i = IndexAt(edges, pos);
    const auto origin = static_cast<double>(edges.front());
    if (i < 0) {
        const double base = pos < origin ? origin : static_cast<double>(edges.back());
        const double baseTwips = pos < origin ? 0.0 : static_cast<double>(starts.back());
        return baseTwips + PixelsToTwips(pos - base) / scale;
    }
    const auto k = static_cast<std::size_t>(i);
    const double width = edges[k + 1] - edges[k];
    const double share = (pos - edges[k]) / width;
    return starts[k] + share * (starts[k + 1] - starts[k]);
}

}  // namespace velmo::qt

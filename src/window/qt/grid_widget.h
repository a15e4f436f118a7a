#pragma once

#include <QColor>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <vector>

#include "controls/cell_grid.h"
#include "window/qt/grid_geometry.h"

namespace velmo::qt {

// Shows a CellGrid: each cell's background, its picture centred, its text centred in its colour
// and underlined where the cell says so. There is no cell editor: key releases, mouse releases
// and clicks go to the callbacks, which the window connects to the form's handlers. Arrow keys
// move the current cell, as a grid does.
class GridWidget : public QWidget {
public:
    GridWidget(CellGrid& grid, QWidget* parent = nullptr);
    ~GridWidget() override;

    // Key code and modifier mask (1 Shift, 2 Ctrl, 4 Alt); once per physical release.
    std::function<void(std::int16_t keyCode, std::int16_t shift)> onKeyUp;
    // Button (1 left, 2 right, 4 middle), modifier mask, and the point in twips.
    std::function<void(std::int16_t button, std::int16_t shift, float x, float y)> onMouseUp;
    // A left click on a cell, after that cell became the current cell.
    std::function<void()> onClick;

    void SetGridLineColor(const QColor& color);
    // Cells drawn with a red frame over everything else, by cell index; none at first.
    void SetFramedCells(std::vector<int> cells);
    const std::vector<int>& FramedCells() const { return framed_; }
    GridGeometry Geometry() const;
    CellGrid& Grid() { return grid_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void GridChanged();
    void PaintCell(class QPainter& painter, const QRect& rect, const Cell& cell) const;

    CellGrid& grid_;
    QColor gridLineColor_{192, 192, 192};
    std::vector<int> framed_;
    // Whether the button now going up went down on a cell.
    bool pressedOnCell_ = false;
    // Hardware key codes tell the digit row only on X keyboards.
    bool digitRowByScanCode_ = false;
};

}  // namespace velmo::qt

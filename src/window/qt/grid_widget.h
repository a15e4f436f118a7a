#pragma once

#include <QColor>
#include <QWidget>
#include <cstdint>
#include <vector>

#include "window/qt/grid_geometry.h"

class QPainter;

namespace velmo {
class CellGrid;
struct Cell;
}  // namespace velmo

namespace velmo::qt {

// Shows a CellGrid: each cell's background, its picture placed by the cell's picture alignment,
// its text placed by its column's alignment, in its colour and underlined where the cell says so.
// There is no cell editor: key releases, mouse releases and clicks are raised as signals, which the
// window connects to the form's handlers. Arrow keys move the current cell, as a grid does.
class GridWidget : public QWidget {
    Q_OBJECT

public:
    GridWidget(CellGrid& grid, QWidget* parent = nullptr);
    ~GridWidget() override;

    void SetGridLineColor(const QColor& color);
    // Cells drawn with a red frame over everything else, by cell index; none at first.
    void SetFramedCells(std::vector<int> cells);
    const std::vector<int>& FramedCells() const { return framed_; }
    // Cells drawn with an amber frame (a question about them), under the red ones.
    void SetAmberCells(std::vector<int> cells);
    const std::vector<int>& AmberCells() const { return amber_; }
    GridGeometry Geometry() const;
    CellGrid& Grid() { return grid_; }

    QSize sizeHint() const override;

signals:
    // Key code and modifier mask (1 Shift, 2 Ctrl, 4 Alt); once per physical release.
    void keyUp(std::int16_t keyCode, std::int16_t shift);
    // Button (1 left, 2 right, 4 middle), modifier mask, and the point in twips.
    void mouseUp(std::int16_t button, std::int16_t shift, float x, float y);
    // A left click on a cell, after that cell became the current cell.
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void GridChanged();
    void PaintCell(QPainter& painter, const QRect& rect, const Cell& cell, int textAlignment) const;

    CellGrid& grid_;
    QColor gridLineColor_{192, 192, 192};
    std::vector<int> framed_;
    std::vector<int> amber_;
    // Whether the button now going up went down on a cell.
    bool pressedOnCell_ = false;
    // Hardware key codes tell the digit row only on X keyboards.
    bool digitRowByScanCode_ = false;
};

}  // namespace velmo::qt

/*
 * Paints a CellGrid and turns Qt's keyboard and mouse events into moves of the current cell and
 * into signals. The grid holds the cells and reports changes through callbacks set here, which
 * schedule a repaint or take the focus. Painting and mouse handling both work from Geometry(), so
 * a click finds the cell that was drawn under it. A press moves the current cell, and the release
 * then emits mouseUp and, for a click, clicked. The grid must outlive the widget, whose destructor
 * still writes to it.
 */
#include "window/qt/grid_widget.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <utility>

#include "controls/cell_grid.h"
#include "window/qt/key_codes.h"
#include "window/qt/layout.h"
#include "window/qt/qt_picture.h"

namespace velmo::qt {

namespace {

// These two are 0xRRGGBB, unlike the Color values that ToQColor takes.
constexpr QRgb kFrameRed = 0xDC0000;
constexpr QRgb kFrameAmber = 0xFFB000;

// A Color keeps red in its lowest byte and blue in its third, so 0x0000FF becomes (255, 0, 0),
// pure red.
QColor ToQColor(Color color) {
    return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                  static_cast<int>((color >> 16) & 0xFF));
}

// Where something `size` long starts in `room` for one part of an alignment code: 0 at the start,
// 1 in the middle, 2 at the end. A code outside 0 to 8 centres both ways.
int Offset(int room, int size, int alignment, bool horizontal) {
    // Codes run down the columns: 7 gives 7 / 3 = 2, the right, and 7 % 3 = 1, the middle. In a
    // room of 40, a size of 10 then starts at 30 across, or at 15 when centred. Something larger
    // than the room gets a negative start unless its part is 0.
    const int part = alignment < 0 || alignment > 8 ? 1
                     : horizontal                   ? alignment / 3
                                                    : alignment % 3;
    if (part == 0) return 0;
    if (part == 2) return room - size;
    return (room - size) / 2;
}

}  // namespace

GridWidget::GridWidget(CellGrid& grid, QWidget* parent) : QWidget(parent), grid_(grid) {
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer clears the background before a paint, so paintEvent has to cover every pixel
    // itself; its first fillRect does.
    setAttribute(Qt::WA_OpaquePaintEvent);
    const QString platform = QGuiApplication::platformName();
    // Other platforms number their hardware codes differently, so there the range used for the
    // digit row would turn other keys into digits.
    digitRowByScanCode_ = platform == "xcb" || platform.startsWith("wayland");
    grid_.onChanged = [this] { GridChanged(); };
    grid_.onFocusRequested = [this] { setFocus(Qt::OtherFocusReason); };
    setEnabled(grid_.Enabled());
}

GridWidget::~GridWidget() {
    // The callbacks capture this, and a later change to the grid would call into a destroyed
    // widget.
    grid_.onChanged = nullptr;
    grid_.onFocusRequested = nullptr;
}

void GridWidget::GridChanged() {
    if (isEnabled() != grid_.Enabled()) setEnabled(grid_.Enabled());
    // update() only schedules a paint, so many cell changes in one handler end in a single
    // repaint.
    update();
}

void GridWidget::SetGridLineColor(const QColor& color) {
    gridLineColor_ = color;
    update();
}

// Indexes are stored unchecked; those outside the grid are skipped at painting. An equal list
// costs no repaint.
void GridWidget::SetFramedCells(std::vector<int> cells) {
    if (cells == framed_) return;
    framed_ = std::move(cells);
    update();
}

void GridWidget::SetAmberCells(std::vector<int> cells) {
    if (cells == amber_) return;
    amber_ = std::move(cells);
    update();
}

// Built anew on each call, so it follows the widget's size and the grid's row and column sizes at
// once. A border takes one pixel from each side.
GridGeometry GridWidget::Geometry() const {
    const int border = grid_.BorderStyle() != 0 ? 1 : 0;
    return GridGeometry(grid_, rect().adjusted(border, border, -border, -border));
}

QSize GridWidget::sizeHint() const { return {ToPixels(grid_.Width()), ToPixels(grid_.Height())}; }

void GridWidget::PaintCell(QPainter& painter, const QRect& rect, const Cell& cell,
                           int textAlignment) const {
    painter.fillRect(rect, ToQColor(cell.backColor));
    // The cast gives null both for a cell without a picture and for a picture of another kind, and
    // then only background and text are drawn.
    if (const auto* picture = dynamic_cast<const QtPicture*>(cell.picture.get())) {
        const QSize size = picture->Size();
        const int a = cell.pictureAlignment;
        const QPoint topLeft(rect.left() + Offset(rect.width(), size.width(), a, true),
                             rect.top() + Offset(rect.height(), size.height(), a, false));
        picture->Draw(painter, topLeft, rect);
    }
    if (cell.text.empty()) return;
    const QString text = QString::fromStdString(cell.text);
    const QFontMetrics metrics = painter.fontMetrics();
    // Measured with its blanks, so the text sits where the user typed it and the current cell's
    // underline shows even under "  ".
    const int width = metrics.horizontalAdvance(text);
    const int x = rect.left() + Offset(rect.width(), width, textAlignment, true);
    const int baseline = rect.top() +
                         Offset(rect.height(), metrics.height(), textAlignment, false) +
                         metrics.ascent();
    painter.setPen(ToQColor(cell.foreColor));
    painter.drawText(QPoint(x, baseline), text);
    if (cell.underline) {
        const int thickness = std::max(1, metrics.lineWidth());
        painter.fillRect(QRect(x, baseline + metrics.underlinePos(), width, thickness),
                         ToQColor(cell.foreColor));
    }
}

void GridWidget::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.fillRect(rect(), ToQColor(grid_.BackColor()));
    const GridGeometry geometry = Geometry();
    for (int r = 0; r < grid_.Rows(); ++r) {
        for (int c = 0; c < grid_.Cols(); ++c) {
            const QRect cell = geometry.CellRect(r, c);
            if (cell.isEmpty()) continue;
            PaintCell(painter, cell, grid_.CellAt(r, c), grid_.ColAlignment(c));
        }
    }
    // Lines on the right and bottom edge of every cell, over the pictures.
    painter.setPen(gridLineColor_);
    const auto& cols = geometry.ColumnEdges();
    const auto& rows = geometry.RowEdges();
    for (std::size_t i = 1; i < cols.size(); ++i) {
        // An edge is the first pixel of the next cell, so the line belongs one pixel before it:
        // with edges 0 and 33 the cell covers 0 to 32 and its line is at 32.
        painter.drawLine(cols[i] - 1, rows.front(), cols[i] - 1, rows.back() - 1);
    }
    for (std::size_t i = 1; i < rows.size(); ++i) {
        painter.drawLine(cols.front(), rows[i] - 1, cols.back() - 1, rows[i] - 1);
    }
    if (grid_.BorderStyle() != 0) {
        painter.setPen(palette().color(QPalette::Dark));
        // A one-pixel outline reaches one pixel beyond the rectangle's width and height, hence the
        // -1.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    // Three pixels wide, inside the cell, so the frames of neighbouring cells stay apart; a
    // red frame (a problem) is drawn over an amber one (a question).
    const auto drawFrames = [&](const std::vector<int>& cells, QRgb colour) {
        if (cells.empty()) return;
        QPen frame{QColor(colour)};
        frame.setWidth(3);
        frame.setJoinStyle(Qt::MiterJoin);
        painter.setPen(frame);
        painter.setBrush(Qt::NoBrush);
        for (const int index : cells) {
            // Indexes run row by row: with 8 columns, 19 is row 2, column 3.
            const int row = index / grid_.Cols();
            const int col = index % grid_.Cols();
            if (index < 0 || !grid_.InRange(row, col)) continue;
            const QRect cell = geometry.CellRect(row, col);
            // The pen reaches one pixel to either side of its line. In a cell covering 0 to 32 the
            // lines fall at 1 and 31, so the frame fills 0 to 2 and 30 to 32 and stays inside.
            if (!cell.isEmpty()) painter.drawRect(cell.adjusted(1, 1, -2, -2));
        }
    };
    drawFrames(amber_, kFrameAmber);
    drawFrames(framed_, kFrameRed);
}

void GridWidget::keyPressEvent(QKeyEvent* event) {
    // The grid's own navigation; the release that follows goes to the handler like any key.
    switch (event->key()) {
        case Qt::Key_Left:
            if (grid_.Col() > 0) grid_.SetCol(grid_.Col() - 1);
            break;
        case Qt::Key_Right:
            if (grid_.Col() < grid_.Cols() - 1) grid_.SetCol(grid_.Col() + 1);
            break;
        case Qt::Key_Up:
            if (grid_.Row() > 0) grid_.SetRow(grid_.Row() - 1);
            break;
        case Qt::Key_Down:
            if (grid_.Row() < grid_.Rows() - 1) grid_.SetRow(grid_.Row() + 1);
            break;
        default:
            break;
    }
    // Keys that do nothing here are accepted too, so none travels on to the parent widget.
    event->accept();
}

void GridWidget::keyReleaseEvent(QKeyEvent* event) {
    event->accept();
    // Holding a key sends release and press pairs; only the final release counts.
    if (event->isAutoRepeat()) return;
    // 0 lies outside the digit row's codes, so KeyCodeFor then goes by the Qt key alone.
    const quint32 scanCode = digitRowByScanCode_ ? event->nativeScanCode() : 0;
    emit keyUp(KeyCodeFor(event->key(), event->modifiers(), scanCode),
               ShiftMaskFor(event->modifiers()));
}

void GridWidget::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() != Qt::LeftButton) {
        // Another button pressed while the left one is held cancels the click.
        pressedOnCell_ = false;
        return;
    }
    // A left press makes the cell under it current, as a grid does.
    const GridGeometry geometry = Geometry();
    const int row = geometry.RowAt(event->position().y());
    const int col = geometry.ColumnAt(event->position().x());
    pressedOnCell_ = row >= 0 && col >= 0;
    if (!pressedOnCell_) return;
    grid_.SetRow(row);
    grid_.SetCol(col);
}

void GridWidget::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    // The release may be over another cell than the press: it still counts as a click, and the
    // current cell stays the one pressed.
    const bool click = event->button() == Qt::LeftButton && pressedOnCell_ &&
                       rect().contains(event->position().toPoint());
    pressedOnCell_ = false;
    const GridGeometry geometry = Geometry();
    // Sent for every button and also off the cells, so the point can be negative or past the last
    // cell; the receiver must check it.
    emit mouseUp(ButtonCodeFor(event->button()), ShiftMaskFor(event->modifiers()),
                 static_cast<float>(geometry.TwipsX(event->position().x())),
                 static_cast<float>(geometry.TwipsY(event->position().y())));
    if (click) emit clicked();
}

}  // namespace velmo::qt

/*
 * Holds a grid of cells with texts, colours, pictures and sizes, and tells its owner through
 * callbacks when something changes. The cells lie row by row in one vector, so a cell's index is
 * row * cols_ + col. Some setters act on the current cell, which MoveTo selects, while others name
 * a row, column or index; those ignore positions outside the grid, and their getters answer with
 * an empty cell or 0. Text writes go through WriteText, except in Clear, and the setters finish
 * with Changed.
 */
#include "controls/cell_grid.h"

#include <utility>

namespace velmo {

namespace {
// Getters return references, so a position outside the grid needs a lasting object to refer to.
// Its text is empty.
const Cell kNoCell{};

// A grid control's default cell size before anyone lays it out.
constexpr int kDefaultColWidth = 960;
constexpr int kDefaultRowHeight = 240;
}  // namespace

CellGrid::CellGrid(int rows, int cols)
    : rows_(rows),
      cols_(cols),
      cells_(static_cast<std::size_t>(rows * cols)),
      colWidths_(static_cast<std::size_t>(cols), kDefaultColWidth),
      rowHeights_(static_cast<std::size_t>(rows), kDefaultRowHeight),
      colAlignments_(static_cast<std::size_t>(cols), 0) {}

void CellGrid::MoveTo(int row, int col) {
    // Moving to the current cell is no move, so neither callback runs. onLeaveCell runs while row_
    // and col_ still name the old cell, and onEnterCell after they name the new one.
    if (!InRange(row, col) || (row == row_ && col == col_)) return;
    if (onLeaveCell) onLeaveCell();
    row_ = row;
    col_ = col;
    if (onEnterCell) onEnterCell();
    Changed();
}

void CellGrid::SetRow(int row) { MoveTo(row, col_); }
void CellGrid::SetCol(int col) { MoveTo(row_, col); }

const std::string& CellGrid::Text() const { return Current().text; }

// Does not check index, so callers must do that first. Changed is called even when the new text
// equals the old.
void CellGrid::WriteText(int index, const std::string& text) {
    std::string& held = cells_[static_cast<std::size_t>(index)].text;
    // Only a listener pays for keeping the text before: a verification writes the whole move
    // list.
    if (onTextChanged) [[unlikely]] {
        TellText(index, held, text);
    } else {
        held = text;
    }
    Changed();
}

void CellGrid::TellText(int index, std::string& held, const std::string& text) {
    // Equal text is not reported. This also covers a caller that passes the cell's own string,
    // which the move below would otherwise empty before it is copied.
    if (held == text) return;
    const std::string before = std::move(held);
    held = text;
    onTextChanged(index, before, held);
}

void CellGrid::SetText(const std::string& text) { WriteText(row_ * cols_ + col_, text); }

const std::string& CellGrid::TextMatrix(int row, int col) const { return CellAt(row, col).text; }

void CellGrid::SetTextMatrix(int row, int col, const std::string& text) {
    if (!InRange(row, col)) return;
    WriteText(row * cols_ + col, text);
}

const std::string& CellGrid::TextArray(int index) const {
    // TextArray counts cells row by row: with 4 columns, index 9 is row 2, column 1, both counted
    // from 0.
    if (index < 0 || index >= rows_ * cols_) return kNoCell.text;
    return cells_[static_cast<std::size_t>(index)].text;
}

void CellGrid::SetTextArray(int index, const std::string& text) {
    if (index < 0 || index >= rows_ * cols_) return;
    WriteText(index, text);
}

void CellGrid::SetCellBackColor(Color color) {
    Current().backColor = color;
    Changed();
}

void CellGrid::SetCellForeColor(Color color) {
    Current().foreColor = color;
    Changed();
}

void CellGrid::SetCellPicture(PicturePtr picture) {
    Current().picture = std::move(picture);
    Changed();
}

void CellGrid::SetCellPictureAlignment(int alignment) {
    Current().pictureAlignment = alignment;
    Changed();
}

void CellGrid::SetCellFontUnderline(bool underline) {
    Current().underline = underline;
    Changed();
}

int CellGrid::ColWidth(int col) const {
    return col >= 0 && col < cols_ ? colWidths_[static_cast<std::size_t>(col)] : 0;
}

void CellGrid::SetColWidth(int col, int width) {
    if (col < 0 || col >= cols_) return;
    colWidths_[static_cast<std::size_t>(col)] = width;
    Changed();
}

int CellGrid::RowHeight(int row) const {
    return row >= 0 && row < rows_ ? rowHeights_[static_cast<std::size_t>(row)] : 0;
}

void CellGrid::SetRowHeight(int row, int height) {
    if (row < 0 || row >= rows_) return;
    rowHeights_[static_cast<std::size_t>(row)] = height;
    Changed();
}

int CellGrid::ColAlignment(int col) const {
    return col >= 0 && col < cols_ ? colAlignments_[static_cast<std::size_t>(col)] : 0;
}

void CellGrid::SetColAlignment(int col, int alignment) {
    if (col < 0 || col >= cols_) return;
    colAlignments_[static_cast<std::size_t>(col)] = alignment;
    Changed();
}

void CellGrid::SetBackColor(Color color) {
    backColor_ = color;
    Changed();
}

void CellGrid::SetBorderStyle(int style) {
    borderStyle_ = style;
    Changed();
}

void CellGrid::SetWidth(int width) {
    width_ = width;
    Changed();
}

void CellGrid::SetHeight(int height) {
    height_ = height;
    Changed();
}

void CellGrid::SetEnabled(bool enabled) {
    enabled_ = enabled;
    Changed();
}

void CellGrid::SetFocus() {
    if (onFocusRequested) onFocusRequested();
}

void CellGrid::Clear() {
    // Clears texts only; colours, pictures and sizes stay. With a listener, each cell that held
    // text is reported separately, but Changed is called once for the whole grid.
    if (onTextChanged) [[unlikely]] {
        const std::string empty;
        for (std::size_t i = 0; i < cells_.size(); ++i) {
            TellText(static_cast<int>(i), cells_[i].text, empty);
        }
    } else {
        for (Cell& cell : cells_) cell.text.clear();
    }
    Changed();
}

const Cell& CellGrid::CellAt(int row, int col) const {
    if (!InRange(row, col)) return kNoCell;
    return cells_[static_cast<std::size_t>(row * cols_ + col)];
}

}  // namespace velmo

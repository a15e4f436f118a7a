#pragma once

#include <functional>
#include <string>
#include <vector>

#include "controls/colors.h"
#include "controls/picture.h"

namespace velmo {

// One cell of a grid: its text and its display style.
struct Cell {
    std::string text;
    Color foreColor = kColorBlack;
    Color backColor = kColorWhite;
    PicturePtr picture;
    int pictureAlignment = 0;
    bool underline = false;
};

// A grid of cells with a current cell, the stand-in for the grid control the handlers are
// written against. Moving the current cell raises leave-cell (old cell still current) and then
// enter-cell (new cell current) synchronously. The style members act on the current cell.
// Out-of-range rows, columns and indexes are ignored on writes and read as an empty cell, so no
// caller can index past the grid.
class CellGrid {
public:
    CellGrid(int rows, int cols);

    int Rows() const { return rows_; }
    int Cols() const { return cols_; }

    // The current cell. Setting another value raises leave-cell, then enter-cell.
    int Row() const { return row_; }
    int Col() const { return col_; }
    void SetRow(int row);
    void SetCol(int col);

    // The current cell's text.
    const std::string& Text() const;
    void SetText(const std::string& text);

    // A cell by row and column, and by index row × Cols() + column.
    const std::string& TextMatrix(int row, int col) const;
    void SetTextMatrix(int row, int col, const std::string& text);
    const std::string& TextArray(int index) const;
    void SetTextArray(int index, const std::string& text);

    // Style of the current cell.
    Color CellBackColor() const { return Current().backColor; }
    void SetCellBackColor(Color color);
    Color CellForeColor() const { return Current().foreColor; }
    void SetCellForeColor(Color color);
    const PicturePtr& CellPicture() const { return Current().picture; }
    void SetCellPicture(PicturePtr picture);
    int CellPictureAlignment() const { return Current().pictureAlignment; }
    void SetCellPictureAlignment(int alignment);
    bool CellFontUnderline() const { return Current().underline; }
    void SetCellFontUnderline(bool underline);

    // Layout, in twips.
    int ColWidth(int col) const;
    void SetColWidth(int col, int width);
    int RowHeight(int row) const;
    void SetRowHeight(int row, int height);
    int ColAlignment(int col) const;
    void SetColAlignment(int col, int alignment);
    Color BackColor() const { return backColor_; }
    void SetBackColor(Color color);
    int BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(int style);
    int Width() const { return width_; }
    void SetWidth(int width);
    int Height() const { return height_; }
    void SetHeight(int height);

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Asks for the keyboard focus; the toolkit side answers through onFocusRequested.
    void SetFocus();

    // Empties every cell's text; styles stay.
    void Clear();

    // Read access for whoever draws the grid.
    const Cell& CellAt(int row, int col) const;
    bool InRange(int row, int col) const {
        return row >= 0 && row < rows_ && col >= 0 && col < cols_;
    }

    std::function<void()> onLeaveCell;
    std::function<void()> onEnterCell;
    std::function<void()> onFocusRequested;
    // Anything visible changed; the drawing side repaints.
    std::function<void()> onChanged;
    // A cell's text became another, whoever wrote it: the cell's index, the text before and
    // after. Writing a cell the text it holds raises nothing.
    std::function<void(int index, const std::string& before, const std::string& after)>
        onTextChanged;

private:
    Cell& Current() { return cells_[static_cast<std::size_t>(row_ * cols_ + col_)]; }
    const Cell& Current() const { return cells_[static_cast<std::size_t>(row_ * cols_ + col_)]; }
    void MoveTo(int row, int col);
    void WriteText(int index, const std::string& text);
    [[gnu::noinline]] void TellText(int index, std::string& held, const std::string& text);
    void Changed() const {
        if (onChanged) onChanged();
    }

    int rows_;
    int cols_;
    int row_ = 0;
    int col_ = 0;
    std::vector<Cell> cells_;
    std::vector<int> colWidths_;
    std::vector<int> rowHeights_;
    std::vector<int> colAlignments_;
    Color backColor_ = kColorWhite;
    int borderStyle_ = 1;
    int width_ = 0;
    int height_ = 0;
    bool enabled_ = true;
};

}  // namespace velmo

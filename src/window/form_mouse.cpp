#include <cmath>
#include <string>

#include "text/number_text.h"
#include "window/form.h"
#include "window/layout.h"

namespace velmo {

namespace {

constexpr std::int16_t kRightButton = 2;
constexpr std::int16_t kShiftAlone = 1;

// The cell index (0 to count - 1) under a position in twips, or -1 off the grid. The quotient is
// taken in double so that no float, NaN and the infinities included, can reach an integer cast
// out of range.
int CellUnder(float twips, int count) {
    const double cell = std::floor(static_cast<double>(twips) / kRefCellTwips);
    if (!(cell >= 0.0 && cell < static_cast<double>(count))) return -1;
    return static_cast<int>(cell);
}

}  // namespace

void Form::Ref_MouseUp(std::int16_t Button, std::int16_t Shift, float x, float y) {
    BeginStep();
    Renumber(Button, Shift, x, y);
    EndStep();
}

void Form::Renumber(std::int16_t Button, std::int16_t Shift, float x, float y) {
    if (Button != kRightButton) return;
    // A release beyond the grid's edge (pressed over a cell, dragged off) is ignored as a whole:
    // the user moved away from the cell, so neither the focus, the current cell nor any text
    // changes.
    const int col = CellUnder(x, ref_.Cols());
    const int row = CellUnder(y, ref_.Rows());
    if (col < 0 || row < 0) return;

    ref_.SetFocus();
    ref_.SetCol(col);
    ref_.SetRow(row);
    const std::int64_t v = NumberValue(ref_.Text());
    if (v < 1) return;

    const int step = Shift == kShiftAlone ? -1 : 1;
    for (int r = 0; r < ref_.Rows(); ++r) {
        for (int c = 0; c < ref_.Cols(); ++c) {
            // Number values saturate well below the integer limit, so n + 1 cannot overflow.
            const std::int64_t n = NumberValue(ref_.TextMatrix(r, c));
            if (n >= v) ref_.SetTextMatrix(r, c, SignedNumberText(n + step));
        }
    }
}

void Form::Numeri_Click() {
    if (NumberValue(numeri_.Text()) == 0) return;
    for (int r = 0; r < ref_.Rows(); ++r) {
        for (int c = 0; c < ref_.Cols(); ++c) {
            if (NumberValue(ref_.TextMatrix(r, c)) != NumberValue(numeri_.Text())) continue;
            platform_.MessageBox(Square::At(r, c).Name());
        }
    }
}

}  // namespace velmo

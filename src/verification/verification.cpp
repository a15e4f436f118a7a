/*
 * Turns the numbers on the scoresheet into a replayed game and shows that game on the controls.
 * VerifySheet runs the whole path: it reads the grid, gives the numbers to ReplaySheet and hands
 * the Replay to ShowReplay, which writes the move list, paints the discs and then fills the two
 * text boxes. Painting works through the sheet's current cell, so ShowReplay saves that cell and
 * puts it back. A picture that cannot be loaded stops the display midway and comes back as false
 * or an empty optional.
 */
#include "verification/verification.h"

#include "controls/cell_grid.h"
#include "controls/platform.h"
#include "controls/text_box.h"
#include "text/number_text.h"
#include "verification/pictures.h"

namespace velmo {

namespace {

// Each number on the sheet, "*" after one carried by two cells or more, "+" before the last
// move played.
void ShowMoveList(const Replay& replay, CellGrid& list) {
    list.Clear();
    // Each entry is put together in place: this runs on every verification, and building it from
    // pieces of strings cost more than the replay itself.
    for (int n = 1; n <= kListedNumbers; ++n) {
        const int cells = replay.cellCount[static_cast<std::size_t>(n)];
        if (cells == 0) continue;
        static_assert(kListedNumbers < 100, "an entry holds at most two digits");
        // Four characters hold the longest entry: 12 as the last move, found in two cells, gives
        // "+12*". No terminator is needed because the string is built from the two pointers.
        char entry[4];
        char* end = entry;
        if (n == replay.movesPlayed) *end++ = '+';
        if (n >= 10) *end++ = static_cast<char>('0' + n / 10);
        *end++ = static_cast<char>('0' + n % 10);
        if (cells > 1) *end++ = '*';
        list.SetTextArray(n - 1, std::string(entry, end));
    }
}

bool Paint(const Board& board, const SheetControls& c) {
    CellPictures pictures(c.platform);
    for (int row = 0; row < 8; ++row) {
        c.sheet.SetRow(row);
        for (int col = 0; col < 8; ++col) {
            c.sheet.SetCol(col);
            const Square square = Square::At(row, col);
            const char* picture = kEmptySquarePicture;
            // The text colour is set against the disc, black on white and white on black, so the
            // cell's number stays readable.
            if (board.Holds(square, Side::White)) {
                c.sheet.SetCellForeColor(kColorBlack);
                picture = kWhiteDiscPicture;
            } else if (board.Holds(square, Side::Black)) {
                c.sheet.SetCellForeColor(kColorWhite);
                picture = kBlackDiscPicture;
            } else {
                c.sheet.SetCellForeColor(kColorBlack);
            }
            PicturePtr loaded = pictures.Get(picture);
            if (!loaded) return false;
            c.sheet.SetCellPicture(std::move(loaded));
        }
    }
    return true;
}

}  // namespace

SheetNumbers ReadSheetNumbers(const CellGrid& sheet) {
    SheetNumbers numbers{};
    for (int row = 0; row < 8; ++row) {
        for (int col = 0; col < 8; ++col) {
            // Cells go in row by row, so row 2, column 3 lands at index 19.
            numbers[static_cast<std::size_t>(8 * row + col)] =
                NumberValue(sheet.TextMatrix(row, col));
        }
    }
    return numbers;
}

void ShowMoveString(const Replay& replay, TextBox& box) { box.SetText(MoveString(replay)); }

bool ShowReplay(const Replay& replay, const SheetControls& c) {
    ShowMoveList(replay, c.moveList);
    // Painting moves the current cell; the user's cell is current again afterwards.
    const int notedRow = c.sheet.Row();
    const int notedCol = c.sheet.Col();
    // On failure the move list is already rewritten, while the summary and the move string keep
    // their old texts.
    if (!Paint(replay.board, c)) return false;
    c.sheet.SetRow(notedRow);
    c.sheet.SetCol(notedCol);
    c.summary.SetText(SummaryText(replay.movesPlayed, replay.discs));
    ShowMoveString(replay, c.moveString);
    if (c.sheet.Enabled()) {
        c.sheet.SetFocus();
    } else {
        c.sheet.SetEnabled(true);
    }
    return true;
}

std::optional<Replay> VerifySheet(const SheetControls& c) {
    std::optional<Replay> replay(ReplaySheet(ReadSheetNumbers(c.sheet)));
    if (!ShowReplay(*replay, c)) return std::nullopt;
    return replay;
}

}  // namespace velmo

/*
 * Replaces or corrects the sheet from an opened game file, a decoded picture or a chosen repair.
 * Files and pictures meet in OpenSheet, which wraps LoadSheet in one undo step; ApplyRepair edits
 * single cells in a step of its own. Each completed change ends in a verification. The boolean
 * results tell whether the program goes on, so a file or picture refused with a message still
 * returns true.
 */
#include "text/number_text.h"
#include "window/form.h"
#include "window/sheet_file.h"

namespace velmo {

bool Form::OpenSheet(const std::array<std::string, 64>& cells, const std::string& black,
                     const std::string& white, const std::string& tournament) {
    BeginStep();
    if (onSheetReplaced) onSheetReplaced();
    const bool loaded = LoadSheet(cells, black, white, tournament);
    EndStep();
    return loaded;
}

bool Form::LoadSheet(const std::array<std::string, 64>& cells, const std::string& black,
                     const std::string& white, const std::string& tournament) {
    // From the state New gives, so nothing of the sheet before is left behind.
    if (!ResetRef()) return false;
    for (int cell = 0; cell < 64; ++cell) {
        const std::string& text = cells[static_cast<std::size_t>(cell)];
        // An empty cell holds two blanks, as New leaves it.
        ref_.SetTextMatrix(cell / 8, cell % 8, text.empty() ? "  " : text);
    }
    boxes_.txtBlack->SetText(black);
    boxes_.txtWhite->SetText(white);
    boxes_.txtTournament->SetText(tournament);
    // This is the second verification of the load, after that of the empty sheet in ResetRef, and
    // the first that listeners see with the new names in place.
    return Verify();
}

bool Form::OpenFile(const std::string& path) { return ShowOpenedFile(ReadSheetFile(path)); }

bool Form::ShowOpenedFile(const SheetFileOutcome& file) {
    // The scan ends only once a game is in hand, so an unreadable file does not clear it.
    if (file.ok && scan_.Active()) {
        scan_.Clear();
        if (onScanChanged) onScanChanged();
    }
    if (!file.ok) {
        // The sheet stays as it was: at start-up the empty one, after a drop the one in hand.
        platform_.MessageBox(file.error);
        HistoryChanged();
        return true;
    }
    return OpenSheet(file.sheet.cells, file.sheet.black, file.sheet.white, file.sheet.tournament);
}

void Form::ApplyRepair(const std::vector<repair::CellEdit>& edits) {
    BeginStep();
    for (const repair::CellEdit& edit : edits) {
        // A number below 1 empties the cell; 7 goes through TwoDigitText and 120, too long for two
        // digits, through SignedNumberText.
        const std::string text = edit.number < 1     ? "  "
                                 : edit.number < 100 ? TwoDigitText(edit.number)
                                                     : SignedNumberText(edit.number);
        ref_.SetTextArray(edit.cell, text);
    }
    Verify();
    EndStep();
}

}  // namespace velmo

namespace velmo {

bool Form::ReadPicture(const std::string& path) {
    std::string error;
    if (!scan_.Read(path, platform_.ProgramDirectory(), error)) {
        platform_.MessageBox(error);
        HistoryChanged();
        return true;
    }
    return ShowScan();
}

bool Form::ShowScan() {
    std::array<std::string, 64> cells{};
    for (int cell = 0; cell < 64; ++cell) {
        const std::int64_t n = scan_.Decoding().numbers[static_cast<std::size_t>(cell)];
        if (n > 0) cells[static_cast<std::size_t>(cell)] = TwoDigitText(n);
    }
    // OpenSheet does not clear scan_, so the scan can take further answers, and passing the
    // present names keeps them.
    const bool shown = OpenSheet(cells, boxes_.txtBlack->Text(), boxes_.txtWhite->Text(),
                                 boxes_.txtTournament->Text());
    if (onScanChanged) onScanChanged();
    return shown;
}

void Form::AnswerScan(Square square, int value) {
    if (!scan_.Active()) return;
    scan_.Answer(square, value);
    // The whole sheet is written again from the new decoding, so numbers typed by hand since the
    // last one are replaced.
    ShowScan();
}

}  // namespace velmo

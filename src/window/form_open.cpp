#include "records/sheet.h"
#include "text/number_text.h"
#include "window/form.h"
#include "window/sheet_file.h"

namespace velmo {

bool Form::OpenSheet(const std::array<std::string, 64>& cells, const std::string& black,
                     const std::string& white, const std::string& tournament,
                     std::vector<std::string> repairs) {
    return ReplaceSheet(cells, black, white, tournament, false, std::move(repairs));
}

bool Form::ReplaceSheet(const std::array<std::string, 64>& cells, const std::string& black,
                        const std::string& white, const std::string& tournament, bool sameGame,
                        std::vector<std::string> repairs) {
    BeginStep();
    if (!sameGame && onSheetReplaced) onSheetReplaced();
    SetRepairs(std::move(repairs));
    const bool loaded = LoadSheet(cells, black, white, tournament);
    EndStep();
    // Another game's sheet owes nothing to the picture read before: its questions go.
    if (!sameGame && scan_.Active()) {
        scan_.Clear();
        if (onScanChanged) onScanChanged();
    }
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

void Form::ApplyRepair(const std::vector<repair::CellEdit>& edits, const std::string& words) {
    BeginStep();
    // A repair that changes no cell keeps no step, so it is not counted either.
    if (!edits.empty() && !words.empty()) {
        std::vector<std::string> repairs = repairs_;
        repairs.push_back(words);
        SetRepairs(std::move(repairs));
    }
    for (const repair::CellEdit& edit : edits) {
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
    return ShowNewScan();
}

bool Form::ShowNewScan() {
    if (onSheetLabel && scan_.Label()) {
        // The game the code names is opened first; the reading is set aside meanwhile, so the
        // opening does not end it.
        SheetScan read = std::move(scan_);
        scan_ = SheetScan();
        onSheetLabel(*read.Label());
        scan_ = std::move(read);
    }
    return ShowScan();
}

bool Form::ShowScan() {
    const std::array<std::string, 64> cells = records::NumberTexts(scan_.Numbers());
    // The picture is of the game in hand, whose names it keeps: the paper's result stays too.
    // A new reading replaces the cells any repair was applied to.
    const bool shown = ReplaceSheet(cells, boxes_.txtBlack->Text(), boxes_.txtWhite->Text(),
                                    boxes_.txtTournament->Text(), true, {});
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

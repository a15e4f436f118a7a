/*
 * Builds the window's state around the two grids and carries out start-up, reset, verification,
 * and undo and redo. Construction fills the boxes and wires the grid events; Form_Load then sizes
 * the grids and paints an empty sheet. Verify reads the sheet through VerifySheet, keeps the
 * result in game_ and tells the listeners, so it has to run after the cell texts are in place.
 * Reset_Click wraps its sheet changes in one history step, which mnuUndo_Click and mnuRedo_Click
 * later replay through Restore.
 */
#include "window/form.h"

#include <cmath>

#include "verification/pictures.h"
#include "window/layout.h"

namespace velmo {

namespace {

// A null box gets a plain one here, which is why the rest of the form can dereference its boxes
// unchecked.
void Fill(std::unique_ptr<TextBox>& box, const char* initial) {
    if (!box) box = std::make_unique<PlainTextBox>();
    box->SetText(initial);
}

}  // namespace

Form::Form(Platform& platform, FormTextBoxes boxes)
    : platform_(platform), boxes_(std::move(boxes)) {
    Fill(boxes_.Text1, kText1Initial);
    Fill(boxes_.txtBlack, kBlackInitial);
    Fill(boxes_.txtWhite, kWhiteInitial);
    Fill(boxes_.txtTournament, kTournamentInitial);
    Fill(boxes_.strSequenza, kMovesPrompt);
    ref_.SetWidth(kRefPlace.width);
    ref_.SetHeight(kRefPlace.height);
    // Disabled until the first verification: it runs before the window is shown, when nothing
    // can take the focus, and enables the grid instead.
    ref_.SetEnabled(false);
    numeri_.SetWidth(kNumeriPlace.width);
    numeri_.SetHeight(kNumeriPlace.height);
    // The grid callbacks capture this, so the form has to stay at one address; its copy operations
    // are deleted.
    ref_.onLeaveCell = [this] { Ref_LeaveCell(); };
    ref_.onEnterCell = [this] { Ref_EnterCell(); };
    ref_.onTextChanged = [this](int index, const std::string& before, const std::string& after) {
        history_.Note(TextChanges::Grid::Sheet, index, before, after);
    };
    numeri_.onTextChanged = [this](int index, const std::string& before, const std::string& after) {
        history_.Note(TextChanges::Grid::List, index, before, after);
    };
}

void Form::Keep(const Replay& replay) {
    game_.Moves = replay.moves;
    game_.LastValidMove = replay.movesPlayed;
    game_.BlackDiscs = replay.discs.black;
    game_.WhiteDiscs = replay.discs.white;
}

// When a picture fails to load, the kept game, the count and the history mark stay as they were
// and onVerified is not called.
bool Form::Verify() {
    const std::optional<Replay> replay = VerifySheet(Sheet());
    if (!replay) return false;
    Keep(*replay);
    history_.MarkVerified();
    ++verifications_;
    if (onVerified) onVerified();
    return true;
}

bool Form::Form_Load() {
    ref_.SetHeight(kRefPlace.height);
    ref_.SetWidth(kRefPlace.width);
    ref_.SetBackColor(kColorGreen);
    ref_.SetBorderStyle(0);
    // One index serves columns and rows alike, which relies on the sheet being square.
    for (int i = 0; i < kRefCols; ++i) {
        ref_.SetColWidth(i, kRefCellTwips);
        ref_.SetRowHeight(i, kRefCellTwips);
        ref_.SetColAlignment(i, kAlignCenterCenter);
    }
    if (!ResetRef()) return false;
    // Single precision and rounding half to even, as the list's layout has always been computed.
    const float w = static_cast<float>(numeri_.Width() - kNumeriMarginTwips) / kNumeriCols;
    // The list's entries stand in the middle of their cells.
    for (int c = 0; c < kNumeriCols; ++c) {
        // A width of 812.5 becomes 812, while 813.5 becomes 814.
        numeri_.SetColWidth(c, static_cast<int>(std::nearbyint(w)));
        numeri_.SetColAlignment(c, kAlignCenterCenter);
    }
    for (int r = 0; r < kNumeriRows; ++r) numeri_.SetRowHeight(r, kNumeriRowTwips);
    return true;
}

bool Form::ResetRef() {
    CellPictures pictures(platform_);
    for (int r = 0; r < kRefRows; ++r) {
        for (int c = 0; c < kRefCols; ++c) {
            // Text, colours and picture go to the current cell, so the row and column must be set
            // first.
            ref_.SetRow(r);
            ref_.SetCol(c);
            ref_.SetText("  ");
            ref_.SetCellForeColor(kColorBlack);
            ref_.SetCellBackColor(kColorGreen);
            ref_.SetCellPictureAlignment(kAlignCenterCenter);
            PicturePtr picture = pictures.Get(kEmptySquarePicture);
            if (!picture) return false;
            ref_.SetCellPicture(std::move(picture));
        }
    }
    ref_.SetRow(0);
    ref_.SetCol(0);
    boxes_.Text1->SetText("");
    boxes_.strSequenza->SetText(kMovesPrompt);
    numeri_.Clear();
    return Verify();
}

// The name boxes are not touched. The repairs are emptied inside the step, so undoing it brings
// them back.
void Form::Reset_Click() {
    BeginStep();
    if (onSheetReplaced) onSheetReplaced();
    SetRepairs({});
    ResetRef();
    EndStep();
    if (scan_.Active()) {
        scan_.Clear();
        if (onScanChanged) onScanChanged();
    }
}

void Form::Verify_Click() { Verify(); }

void Form::mnuEsci_Click() { platform_.EndProgram(0); }

void Form::Ref_EnterCell() {
    // A half-typed number does not follow the cursor: after 1, a move and then 2, the new cell
    // holds " 2", not 12.
    game_.EntryStarted = false;
    ref_.SetCellFontUnderline(true);
}

void Form::Ref_LeaveCell() { ref_.SetCellFontUnderline(false); }

void Form::SetRepairs(std::vector<std::string> repairs) {
    // The history needs both lists, so it is told before the new one is moved into place.
    history_.NoteRepairs(repairs_, repairs);
    repairs_ = std::move(repairs);
}

void Form::EndStep() {
    history_.End(ref_.Row(), ref_.Col());
    HistoryChanged();
}

void Form::mnuUndo_Click() {
    Restore(history_.Undo(ref_, numeri_), true);
    HistoryChanged();
}

void Form::mnuRedo_Click() {
    Restore(history_.Redo(ref_, numeri_), false);
    HistoryChanged();
}

void Form::Restore(const SheetStep* step, bool undone) {
    if (step == nullptr) return;
    ref_.SetRow(undone ? step->rowBefore : step->rowAfter);
    ref_.SetCol(undone ? step->colBefore : step->colAfter);
    // Whatever the cell waited for belongs to the sheet that was taken back.
    game_.EntryStarted = false;
    // Only a step that noted repairs carries the two lists; otherwise the present list stays.
    if (step->repairs) repairs_ = undone ? step->repairs->before : step->repairs->after;
    // Comes last, because it recomputes marks, discs and move string from the restored texts.
    if (step->verified) Verify();
}

}  // namespace velmo

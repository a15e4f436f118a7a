#include "window/undoable_form.h"

#include <string>

#include "text/number_text.h"
#include "window/key_codes.h"

namespace velmo {

namespace {

bool IsClearingKey(std::int16_t code) {
    return code == kKeyBackspace || code == kKeyDelete || code == kKeypadDecimal;
}

// After the handler has turned keypad digits into main-row ones.
bool IsEntryKey(std::int16_t code) { return code == kKeySpace || (code >= kKey0 && code <= kKey9); }

std::string CellTextOf(std::int64_t number) {
    if (number < 1) return "  ";
    return number < 100 ? TwoDigitText(number) : SignedNumberText(number);
}

}  // namespace

void UndoableForm::KeyUp(std::int16_t keyCode, std::int16_t shift) {
    const SheetSnapshot before = Snapshot();
    const bool waiting = form_.Game().EntryStarted;
    std::int16_t code = keyCode;
    form_.Ref_KeyUp(code, shift);
    // Keys that only beep change nothing, and an entry waiting for its second key still waits.
    if (!IsClearingKey(code) && !IsEntryKey(code)) return;

    const SheetSnapshot after = Snapshot();
    // The entry is still the one the open step began only while the cell waits for its second
    // key: moving to another cell ends the wait.
    const bool continues = entryOpen_ && waiting;
    if (continues) {
        entryRecorded_ = entryRecorded_ ? history_.AmendLast(after, false)
                                        : history_.Record({entryBefore_, after, false});
    } else {
        entryBefore_ = before;
        entryRecorded_ = history_.Record({before, after, false});
    }
    if (IsEntryKey(code)) {
        // A first key from 0 to 6 or a blank waits for the second; 7, 8 and 9 stand alone, and a
        // second key ends the entry, also on H8 where the cell goes on taking keys.
        entryOpen_ = !waiting && form_.Game().EntryStarted && code <= kKey6;
    } else {
        entryOpen_ = continues;
    }
    Changed();
}

void UndoableForm::MouseUp(std::int16_t button, std::int16_t shift, float x, float y) {
    SheetSnapshot before = Snapshot();
    const int verifications = form_.VerificationCount();
    form_.Ref_MouseUp(button, shift, x, y);
    Finish(std::move(before), verifications);
}

void UndoableForm::OkSeq() {
    Change([this] { form_.OkSeq_Click(); });
}

void UndoableForm::Reset() {
    Change([this] { form_.Reset_Click(); });
}

void UndoableForm::ApplyEdits(const std::vector<CellEdit>& edits) {
    Change([this, &edits] {
        for (const CellEdit& edit : edits)
            form_.Ref().SetTextArray(edit.cell, CellTextOf(edit.number));
        form_.Verify_Click();
    });
}

bool UndoableForm::OpenSheet(const std::array<std::string, 64>& cells, const std::string& black,
                             const std::string& white, const std::string& tournament) {
    bool loaded = true;
    Change([&] { loaded = form_.OpenSheet(cells, black, white, tournament); });
    return loaded;
}

bool UndoableForm::OpenFile(const std::string& path) {
    bool loaded = true;
    Change([&] { loaded = form_.OpenFile(path); });
    return loaded;
}

void UndoableForm::Change(const std::function<void()>& action) {
    SheetSnapshot before = Snapshot();
    const int verifications = form_.VerificationCount();
    action();
    Finish(std::move(before), verifications);
}

void UndoableForm::Finish(SheetSnapshot before, int verificationsBefore) {
    const bool verified = form_.VerificationCount() != verificationsBefore;
    // An action that changed no text (a right click on an empty cell, a refused move string)
    // leaves a waiting entry waiting.
    if (history_.Record({std::move(before), Snapshot(), verified})) entryOpen_ = false;
    Changed();
}

void UndoableForm::Undo() {
    if (const SheetHistory::Step* step = history_.Undo()) Restore(step->before, step->verified);
    Changed();
}

void UndoableForm::Redo() {
    if (const SheetHistory::Step* step = history_.Redo()) Restore(step->after, step->verified);
    Changed();
}

void UndoableForm::Restore(const SheetSnapshot& snapshot, bool verify) {
    CellGrid& ref = form_.Ref();
    for (int i = 0; i < 64; ++i) {
        const std::string& text = snapshot.cells[static_cast<std::size_t>(i)];
        if (ref.TextArray(i) != text) ref.SetTextArray(i, text);
    }
    // A verification writes the move list afresh.
    if (!verify) {
        for (int i = 0; i < 64; ++i) {
            form_.Numeri().SetTextArray(i, snapshot.list[static_cast<std::size_t>(i)]);
        }
    }
    ref.SetRow(snapshot.row);
    ref.SetCol(snapshot.col);
    // Whatever the cell waited for belongs to the sheet that was taken back.
    form_.Game().EntryStarted = false;
    entryOpen_ = false;
    if (verify) form_.Verify_Click();
}

}  // namespace velmo

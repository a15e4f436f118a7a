#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "window/form.h"
#include "window/sheet_history.h"

namespace velmo {

// A cell of the scoresheet and the number it gets (0 empties it).
struct CellEdit {
    int cell = 0;
    std::int64_t number = 0;
};

// The user's actions on the sheet, each one step that Undo takes back and Redo carries out
// again. Every action calls the form's own handler, unchanged, and notes the sheet before and
// after it; the window calls these instead of the handlers for the actions that change the
// sheet.
class UndoableForm {
public:
    explicit UndoableForm(Form& form) : form_(form) {}
    UndoableForm(const UndoableForm&) = delete;
    UndoableForm& operator=(const UndoableForm&) = delete;

    // A key released on the sheet. The two keys of a number make one step, and so do keys that
    // clear the cell while its entry waits for the second key.
    void KeyUp(std::int16_t keyCode, std::int16_t shift);
    void MouseUp(std::int16_t button, std::int16_t shift, float x, float y);
    void OkSeq();
    void Reset();
    // Writes the numbers into their cells as two-digit texts, as a move string entry does, and
    // verifies.
    void ApplyEdits(const std::vector<CellEdit>& edits);
    // A game opened from its cell texts or from a file, as the form opens it. Undone, the cell
    // texts come back and are verified; the names and the tournament line keep what was opened,
    // as they do for every other step.
    bool OpenSheet(const std::array<std::string, 64>& cells, const std::string& black,
                   const std::string& white, const std::string& tournament);
    bool OpenFile(const std::string& path);
    // Any other change of the sheet made as one action: `action` changes the form, and this
    // records it.
    void Change(const std::function<void()>& action);

    // Undo brings back the cell texts and the current cell as they were before the step (the
    // move list too, for a step that did not verify) and verifies when the step had verified;
    // an entry waiting for its second key is abandoned. Nothing happens when there is nothing to
    // undo (or redo).
    void Undo();
    void Redo();
    bool CanUndo() const { return history_.CanUndo(); }
    bool CanRedo() const { return history_.CanRedo(); }

    // After every action, undo and redo included: what can be undone or redone may have changed.
    std::function<void()> onHistoryChanged;

    Form& form() { return form_; }

private:
    SheetSnapshot Snapshot() const { return TakeSnapshot(form_.Ref(), form_.Numeri()); }
    void Finish(SheetSnapshot before, int verificationsBefore);
    void Restore(const SheetSnapshot& snapshot, bool verify);
    void Changed() {
        if (onHistoryChanged) onHistoryChanged();
    }

    Form& form_;
    SheetHistory history_;
    // A number's first key was typed and its cell waits for the second: the step recorded for
    // the first key (if it changed a text) takes the second one in too.
    bool entryOpen_ = false;
    bool entryRecorded_ = false;
    SheetSnapshot entryBefore_;
};

}  // namespace velmo

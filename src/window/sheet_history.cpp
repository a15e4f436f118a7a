/*
 * Records text changes in two grids as steps and plays them backward or forward. Begin opens a
 * step, Note adds to it, and End or EndKey closes it and pushes it if some text really changed.
 * Changes noted while no step is open gather in outsideSteps_ and travel as the leader of the next
 * step, so undo and redo also restore what happened between steps. The steps before done_ are
 * applied; those from done_ on can be redone.
 */
#include "window/sheet_history.h"

#include <utility>

#include "controls/cell_grid.h"

namespace velmo {

// Keeps one entry per cell, with its first text before and its last text after: "1" to "2", then
// "2" to "5", is held as "1" to "5". Both grids share slots_, the list's cells following the
// sheet's; a negative slot means no entry yet. With one entry per cell, the order in which entries
// are written back does not matter.
void TextChanges::Note(Grid grid, int index, const std::string& before, const std::string& after) {
    if (index < 0 || index >= kCells) return;
    std::int16_t& slot =
        slots_[static_cast<std::size_t>(grid == Grid::Sheet ? index : kCells + index)];
    if (slot >= 0) {
        changes_[static_cast<std::size_t>(slot)].after = after;
        return;
    }
    slot = static_cast<std::int16_t>(changes_.size());
    changes_.push_back({grid, index, before, after});
}

void TextChanges::Add(const TextChanges& later) {
    for (const Change& change : later.changes_) {
        Note(change.grid, change.index, change.before, change.after);
    }
}

bool TextChanges::Any() const {
    for (const Change& change : changes_) {
        // An entry can end on the text it started from, so having entries is not enough to count
        // as a change.
        if (change.before != change.after) return true;
    }
    return false;
}

void TextChanges::Undo(CellGrid& sheet, CellGrid& list) const {
    for (const Change& change : changes_) {
        (change.grid == Grid::Sheet ? sheet : list).SetTextArray(change.index, change.before);
    }
}

void TextChanges::Redo(CellGrid& sheet, CellGrid& list) const {
    for (const Change& change : changes_) {
        (change.grid == Grid::Sheet ? sheet : list).SetTextArray(change.index, change.after);
    }
}

void SheetHistory::Note(TextChanges::Grid grid, int index, const std::string& before,
                        const std::string& after) {
    // Undo and redo write what the steps hold; only what they start (a verification) is new.
    if (restoring_) return;
    (open_ ? open_->changes : outsideSteps_).Note(grid, index, before, after);
}

void SheetHistory::Begin(int row, int col) {
    // Nested calls join the outermost step, whose starting cell is kept. Each Begin needs its own
    // End or EndKey, or the step stays open.
    if (depth_++ > 0) return;
    open_.emplace();
    open_->rowBefore = row;
    open_->colBefore = col;
}

void SheetHistory::MarkVerified() {
    if (open_) open_->verified = true;
}

void SheetHistory::NoteRepairs(const std::vector<std::string>& before,
                               const std::vector<std::string>& after) {
    if (!open_) return;
    if (open_->repairs) {
        // A second note in the same step keeps the first list before and replaces only the list
        // after.
        open_->repairs->after = after;
    } else {
        open_->repairs = SheetStep::Repairs{before, after};
    }
}

std::optional<SheetStep> SheetHistory::Close(int row, int col) {
    // Yields a step only when the outermost level closes; a call without a Begin leaves the depth
    // at 0.
    if (depth_ == 0 || --depth_ > 0) return std::nullopt;
    std::optional<SheetStep> step = std::move(open_);
    // A moved-from optional still holds a value, so without the reset later notes would go to a
    // closed step.
    open_.reset();
    step->rowAfter = row;
    step->colAfter = col;
    return step;
}

void SheetHistory::End(int row, int col) {
    std::optional<SheetStep> step = Close(row, col);
    // A step that changed nothing leaves a waiting number waiting.
    if (!step || !step->changes.Any()) return;
    if (SheetStep* top = Top()) top->waitsForKey = false;
    Push(std::move(*step));
}

// Merges the two keys of one number into one step: "" to "1", then "1" to "12", is undone as "" to
// "12".
void SheetHistory::EndKey(int row, int col, bool cellWaited, Key key) {
    std::optional<SheetStep> step = Close(row, col);
    if (!step) return;
    SheetStep* top = Top();
    if (top && top->waitsForKey && cellWaited) {
        // Whatever changed between the two keys belongs to the number too.
        top->changes.Add(outsideSteps_);
        outsideSteps_ = {};
        top->changes.Add(step->changes);
        top->rowAfter = row;
        top->colAfter = col;
        // A cleared cell still waits for its second key; the second key ends the number.
        top->waitsForKey = key == Key::Clears;
        // The two keys cancelled out, so the step goes and its leader becomes the outside changes
        // again. The waiting step is the last one held, because pushing another or undoing it ends
        // the wait.
        if (!top->changes.Any()) {
            outsideSteps_ = std::move(top->leader);
            steps_.pop_back();
            --done_;
        }
        return;
    }
    // Unlike in End, the wait ends here even when this key changed nothing.
    if (top) top->waitsForKey = false;
    if (!step->changes.Any()) return;
    step->waitsForKey = key == Key::StartsNumber;
    Push(std::move(*step));
}

void SheetHistory::Push(SheetStep step) {
    // Before the first step kept there is nothing to go back to: the sheet it starts from is
    // the place itself.
    if (done_ > 0) step.leader = std::move(outsideSteps_);
    outsideSteps_ = {};
    // Drops the undone steps first, so they do not count toward the limit and push out an older
    // step.
    steps_.resize(done_);
    if (steps_.size() == kMaxSteps) steps_.pop_front();
    steps_.push_back(std::move(step));
    done_ = steps_.size();
}

// Works backward in time: the changes since the step, then the step itself. The sheet then stands
// just after the step's leader, which therefore becomes the outside changes; it is copied because
// Redo needs it again.
const SheetStep* SheetHistory::Undo(CellGrid& sheet, CellGrid& list) {
    if (!CanUndo()) return nullptr;
    SheetStep& step = steps_[done_ - 1];
    step.waitsForKey = false;
    restoring_ = true;
    outsideSteps_.Undo(sheet, list);
    step.changes.Undo(sheet, list);
    restoring_ = false;
    outsideSteps_ = step.leader;
    --done_;
    return &step;
}

const SheetStep* SheetHistory::Redo(CellGrid& sheet, CellGrid& list) {
    if (!CanRedo()) return nullptr;
    if (SheetStep* top = Top()) top->waitsForKey = false;
    SheetStep& step = steps_[done_];
    restoring_ = true;
    // Takes back the changes made since the last applied step, so that the leader and then the
    // step are written onto the texts they were recorded from.
    outsideSteps_.Undo(sheet, list);
    step.leader.Redo(sheet, list);
    step.changes.Redo(sheet, list);
    restoring_ = false;
    outsideSteps_ = {};
    ++done_;
    return &step;
}

}  // namespace velmo

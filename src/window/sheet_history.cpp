#include "window/sheet_history.h"

#include <utility>

#include "controls/cell_grid.h"

namespace velmo {

SheetSnapshot TakeSnapshot(const CellGrid& sheet, const CellGrid& list) {
    SheetSnapshot snapshot;
    for (int i = 0; i < 64; ++i) {
        snapshot.cells[static_cast<std::size_t>(i)] = sheet.TextArray(i);
        snapshot.list[static_cast<std::size_t>(i)] = list.TextArray(i);
    }
    snapshot.row = sheet.Row();
    snapshot.col = sheet.Col();
    return snapshot;
}

bool SheetHistory::Record(Step step) {
    if (step.before.SameTexts(step.after)) return false;
    steps_.resize(done_);
    if (steps_.size() == kMaxSteps) steps_.erase(steps_.begin());
    steps_.push_back(std::move(step));
    done_ = steps_.size();
    return true;
}

bool SheetHistory::AmendLast(const SheetSnapshot& after, bool verified) {
    if (done_ == 0) return false;
    Step& last = steps_[done_ - 1];
    last.after = after;
    last.verified = last.verified || verified;
    if (last.before.SameTexts(last.after)) {
        steps_.resize(done_ - 1);
        done_ = steps_.size();
        return false;
    }
    steps_.resize(done_);
    return true;
}

const SheetHistory::Step* SheetHistory::Undo() {
    if (!CanUndo()) return nullptr;
    return &steps_[--done_];
}

const SheetHistory::Step* SheetHistory::Redo() {
    if (!CanRedo()) return nullptr;
    return &steps_[done_++];
}

}  // namespace velmo

#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace velmo {

class CellGrid;

// What undo and redo bring back: the scoresheet's cell texts, the move list's texts and the
// current cell of the scoresheet.
struct SheetSnapshot {
    std::array<std::string, 64> cells;
    std::array<std::string, 64> list;
    int row = 0;
    int col = 0;

    // Whether the two differ in a text; the current cell alone is no change of the sheet.
    bool SameTexts(const SheetSnapshot& other) const {
        return cells == other.cells && list == other.list;
    }
};

SheetSnapshot TakeSnapshot(const CellGrid& sheet, const CellGrid& list);

// The user's changes of the sheet, each one step with the sheet before and after it and whether
// it ended in a verification. Undone steps stay for redo until a new step is recorded.
class SheetHistory {
public:
    struct Step {
        SheetSnapshot before;
        SheetSnapshot after;
        bool verified = false;
    };

    // Enough for every change of many sheets typed one after the other; the oldest steps go
    // first, so a long session cannot grow without end.
    static constexpr std::size_t kMaxSteps = 1000;

    // A step that changes no text is not kept; returns whether it was.
    bool Record(Step step);
    // The last step recorded went on (the second key of a number): it now ends in `after`. A
    // step that in the end changes no text is dropped; returns whether it is still kept.
    bool AmendLast(const SheetSnapshot& after, bool verified);

    bool CanUndo() const { return done_ > 0; }
    bool CanRedo() const { return done_ < steps_.size(); }
    std::size_t UndoSteps() const { return done_; }

    // The step to take back, or to carry out again; null when there is none.
    const Step* Undo();
    const Step* Redo();

private:
    std::vector<Step> steps_;
    // steps_[0, done_) are in effect; the rest were undone.
    std::size_t done_ = 0;
};

}  // namespace velmo

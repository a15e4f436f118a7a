#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace velmo {

class CellGrid;

// Texts of the scoresheet's cells and of the move list's entries that changed, each text once:
// as it was before its first change and after its last.
class TextChanges {
public:
    enum class Grid : std::uint8_t { Sheet, List };

    TextChanges() { slots_.fill(-1); }

    // Cells outside the 64 of either grid are no cells of the sheet and are left out.
    void Note(Grid grid, int index, const std::string& before, const std::string& after);
    // `later` on top of these.
    void Add(const TextChanges& later);
    // Whether some text ends other than it began.
    bool Any() const;
    // Writes the texts as they were before, or as they are after.
    void Undo(CellGrid& sheet, CellGrid& list) const;
    void Redo(CellGrid& sheet, CellGrid& list) const;

private:
    struct Change {
        Grid grid;
        int index;
        std::string before;
        std::string after;
    };
    static constexpr int kCells = 64;

    std::vector<Change> changes_;
    // Where each text's change stands in changes_, -1 for none: the sheet's cells, then the
    // list's entries.
    std::array<std::int16_t, 2 * kCells> slots_;
};

// One step of the history: what one action of the user changed on the sheet.
struct SheetStep {
    // What changed since the step before ended, outside any step (a Verify rewrote the move
    // list): the sheet this step started from.
    TextChanges leader;
    TextChanges changes;
    int rowBefore = 0;
    int colBefore = 0;
    int rowAfter = 0;
    int colAfter = 0;
    // A verification ran in it (Ok, New, an opened game, a repair): undone or redone, the sheet
    // is verified again.
    bool verified = false;
    // The first key of a number whose cell waits for the second: the next key of that cell
    // joins this step (as QUndoCommand::mergeWith would).
    bool waitsForKey = false;
    // The repairs applied to the sheet, in their words, before and after the step, for a step
    // that changed them (a repair applied, New, another game opened).
    struct Repairs {
        std::vector<std::string> before;
        std::vector<std::string> after;
    };
    std::optional<Repairs> repairs;
};

// The user's changes of the sheet as steps that undo and redo walk both ways. The form opens a
// step around each action and the grids tell every text change, whoever makes it; a change made
// between steps (by Verify) belongs to the place between them and is taken back when undo or redo
// leaves it, so each step comes and goes with the sheet exactly as it was at its ends. Undone
// steps stay for redo until a new step is kept.
class SheetHistory {
public:
    // What a key of the sheet did, for the step it makes.
    enum class Key { Clears, StartsNumber, Other };

    // Enough for every change of many sheets typed one after the other; the oldest steps go
    // first, so a long session cannot grow without end.
    static constexpr std::size_t kMaxSteps = 1000;

    void Note(TextChanges::Grid grid, int index, const std::string& before,
              const std::string& after);

    // Opens a step at the current cell; a step opened inside an open one is part of it.
    void Begin(int row, int col);
    // A verification ran in the open step.
    void MarkVerified();
    // The open step changes the sheet's repairs; a second change in the same step keeps the
    // list it started from.
    void NoteRepairs(const std::vector<std::string>& before, const std::vector<std::string>& after);
    // Closes the step with the current cell; it is kept when it changed a text.
    void End(int row, int col);
    // Closes the step of one key. When the cell waited for the second key of the number the
    // step before began, this key joins that step; a step that in the end changes no text is
    // dropped.
    void EndKey(int row, int col, bool cellWaited, Key key);

    bool CanUndo() const { return done_ > 0; }
    bool CanRedo() const { return done_ < steps_.size(); }
    std::size_t UndoSteps() const { return done_; }

    // Writes the sheet as it was before the step, or after it, and returns the step (for its
    // current cell and whether to verify); null when there is none.
    const SheetStep* Undo(CellGrid& sheet, CellGrid& list);
    const SheetStep* Redo(CellGrid& sheet, CellGrid& list);

private:
    SheetStep* Top() { return done_ > 0 ? &steps_[done_ - 1] : nullptr; }
    std::optional<SheetStep> Close(int row, int col);
    void Push(SheetStep step);

    std::deque<SheetStep> steps_;
    // steps_[0, done_) are in effect; the rest were undone.
    std::size_t done_ = 0;
    TextChanges outsideSteps_;
    std::optional<SheetStep> open_;
    int depth_ = 0;
    bool restoring_ = false;
};

}  // namespace velmo

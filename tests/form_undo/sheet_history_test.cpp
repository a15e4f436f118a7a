#include "window/sheet_history.h"

#include <gtest/gtest.h>

#include <string>

#include "controls/cell_grid.h"

namespace velmo {
namespace {

using Grid = TextChanges::Grid;
using Key = SheetHistory::Key;

// A sheet and a move list whose every text change the history hears, as the form's grids do.
struct Sheet {
    CellGrid cells{8, 8};
    CellGrid list{16, 4};
    SheetHistory history;

    Sheet() {
        cells.onTextChanged = [this](int i, const std::string& before, const std::string& after) {
            history.Note(Grid::Sheet, i, before, after);
        };
        list.onTextChanged = [this](int i, const std::string& before, const std::string& after) {
            history.Note(Grid::List, i, before, after);
        };
    }

    // One action that writes A1, at the current cell (0, col).
    void Write(const std::string& text, int col = 0) {
        history.Begin(0, col);
        cells.SetTextArray(0, text);
        history.End(0, col);
    }
    void Key(const std::string& text, bool waited, SheetHistory::Key key) {
        history.Begin(0, 0);
        cells.SetTextArray(0, text);
        history.EndKey(0, 0, waited, key);
    }
    const std::string& A1() const { return cells.TextArray(0); }
    bool Undo() { return history.Undo(cells, list) != nullptr; }
    bool Redo() { return history.Redo(cells, list) != nullptr; }
};

TEST(SheetHistory, UndoAndRedoWalkTheStepsBothWays) {
    Sheet s;
    EXPECT_FALSE(s.history.CanUndo());
    EXPECT_FALSE(s.Undo());
    s.Write("12");
    s.history.Begin(0, 0);
    s.cells.SetTextArray(0, "13");
    s.history.MarkVerified();
    s.history.End(3, 4);

    const SheetStep* step = s.history.Undo(s.cells, s.list);
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(s.A1(), "12");
    EXPECT_TRUE(step->verified);
    EXPECT_EQ(step->rowAfter, 3);
    EXPECT_EQ(step->colAfter, 4);
    EXPECT_TRUE(s.history.CanRedo());
    EXPECT_TRUE(s.Undo());
    EXPECT_EQ(s.A1(), "");
    EXPECT_FALSE(s.history.CanUndo());
    EXPECT_FALSE(s.Undo());

    EXPECT_TRUE(s.Redo());
    EXPECT_EQ(s.A1(), "12");
    EXPECT_TRUE(s.history.CanRedo());
    EXPECT_TRUE(s.Redo());
    EXPECT_EQ(s.A1(), "13");
    EXPECT_FALSE(s.Redo());
}

TEST(SheetHistory, ANewStepAfterAnUndoDropsWhatCouldBeRedone) {
    Sheet s;
    s.Write("12");
    s.Write("13");
    s.Undo();
    s.Write("14");
    EXPECT_FALSE(s.history.CanRedo());
    EXPECT_EQ(s.history.UndoSteps(), 2u);
    s.Undo();
    EXPECT_EQ(s.A1(), "12");
}

TEST(SheetHistory, AStepThatChangesNoTextIsNotKept) {
    Sheet s;
    s.Write("12");
    s.Write("12", 3);
    EXPECT_EQ(s.history.UndoSteps(), 1u);
    // A text changed and changed back is no change either.
    s.history.Begin(0, 0);
    s.cells.SetTextArray(0, "13");
    s.cells.SetTextArray(0, "12");
    s.history.End(0, 0);
    EXPECT_EQ(s.history.UndoSteps(), 1u);
    // A change of the move list alone is a change.
    s.history.Begin(0, 0);
    s.list.SetTextArray(11, " 12");
    s.history.End(0, 0);
    EXPECT_EQ(s.history.UndoSteps(), 2u);
}

TEST(SheetHistory, TheSecondKeyJoinsTheFirstAndNoChangeIsNoStep) {
    Sheet s;
    s.Write("05");
    s.Key(" 1", false, Key::StartsNumber);
    s.Key("12", true, Key::Other);
    EXPECT_EQ(s.history.UndoSteps(), 2u);
    // The number is complete: a further key is a step of its own.
    s.Key("23", true, Key::Other);
    EXPECT_EQ(s.history.UndoSteps(), 3u);
    s.Undo();
    EXPECT_EQ(s.A1(), "12");
    s.Undo();
    EXPECT_EQ(s.A1(), "05");

    // A number cleared while its cell waits and typed again as the cell held it: no change, so
    // its step is gone.
    s.Key(" 1", false, Key::StartsNumber);
    s.Key("  ", true, Key::Clears);
    s.Key("05", true, Key::Other);
    EXPECT_EQ(s.history.UndoSteps(), 1u);
    // A key that comes when the cell no longer waits does not join.
    s.Key(" 3", false, Key::StartsNumber);
    s.Key(" 4", false, Key::StartsNumber);
    EXPECT_EQ(s.history.UndoSteps(), 3u);
}

TEST(SheetHistory, WhatChangesBetweenStepsIsTakenBackWithThem) {
    Sheet s;
    s.Write("61");
    // A verification between steps lists the number.
    s.list.SetTextArray(60, "61");
    s.Undo();
    EXPECT_EQ(s.A1(), "");
    EXPECT_EQ(s.list.TextArray(60), "");
    s.list.SetTextArray(60, "x");
    s.Redo();
    EXPECT_EQ(s.A1(), "61");
    EXPECT_EQ(s.list.TextArray(60), "");
    // Kept in the step that follows it, it comes back when that one is undone.
    s.Write("12");
    s.list.SetTextArray(0, "y");
    s.Write("13");
    s.Undo();
    EXPECT_EQ(s.list.TextArray(0), "y");
    s.Undo();
    EXPECT_EQ(s.list.TextArray(0), "");
    EXPECT_EQ(s.A1(), "61");
}

TEST(SheetHistory, TheOldestStepsGoPastTheLimit) {
    Sheet s;
    const std::size_t recorded = SheetHistory::kMaxSteps + 5;
    for (std::size_t i = 0; i < recorded; ++i) s.Write(std::to_string(i + 1));
    EXPECT_EQ(s.history.UndoSteps(), SheetHistory::kMaxSteps);
    while (s.Undo()) {
    }
    EXPECT_EQ(s.A1(), std::to_string(recorded - SheetHistory::kMaxSteps));
}

}  // namespace
}  // namespace velmo

#include "window/sheet_history.h"

#include <gtest/gtest.h>

#include <string>

namespace velmo {
namespace {

SheetSnapshot WithA1(const std::string& text) {
    SheetSnapshot snapshot;
    snapshot.cells.fill("  ");
    snapshot.cells[0] = text;
    return snapshot;
}

TEST(SheetHistory, UndoAndRedoWalkTheStepsBothWays) {
    SheetHistory history;
    EXPECT_FALSE(history.CanUndo());
    EXPECT_EQ(history.Undo(), nullptr);
    EXPECT_TRUE(history.Record({WithA1("  "), WithA1("12"), false}));
    EXPECT_TRUE(history.Record({WithA1("12"), WithA1("13"), true}));

    const SheetHistory::Step* step = history.Undo();
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->before.cells[0], "12");
    EXPECT_TRUE(step->verified);
    EXPECT_TRUE(history.CanRedo());
    step = history.Undo();
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->before.cells[0], "  ");
    EXPECT_FALSE(history.CanUndo());
    EXPECT_EQ(history.Undo(), nullptr);

    step = history.Redo();
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->after.cells[0], "12");
    EXPECT_TRUE(history.CanRedo());
}

TEST(SheetHistory, ANewStepAfterAnUndoDropsWhatCouldBeRedone) {
    SheetHistory history;
    history.Record({WithA1("  "), WithA1("12"), false});
    history.Record({WithA1("12"), WithA1("13"), false});
    history.Undo();
    history.Record({WithA1("12"), WithA1("14"), false});
    EXPECT_FALSE(history.CanRedo());
    EXPECT_EQ(history.UndoSteps(), 2u);
    EXPECT_EQ(history.Undo()->after.cells[0], "14");
}

TEST(SheetHistory, AStepThatChangesNoTextIsNotKept) {
    SheetHistory history;
    SheetSnapshot moved = WithA1("12");
    moved.col = 3;
    EXPECT_FALSE(history.Record({WithA1("12"), moved, true}));
    EXPECT_FALSE(history.CanUndo());
    // A change of the move list alone is a change.
    SheetSnapshot listed = WithA1("12");
    listed.list[11] = " 12";
    EXPECT_TRUE(history.Record({WithA1("12"), listed, false}));
}

TEST(SheetHistory, AmendingTheLastStepBackToItsStartDropsIt) {
    SheetHistory history;
    history.Record({WithA1("  "), WithA1("05"), false});
    history.Record({WithA1("05"), WithA1(" 1"), false});
    EXPECT_TRUE(history.AmendLast(WithA1("12"), false));
    EXPECT_EQ(history.UndoSteps(), 2u);
    EXPECT_FALSE(history.AmendLast(WithA1("05"), false));
    EXPECT_EQ(history.UndoSteps(), 1u);
    EXPECT_EQ(history.Undo()->after.cells[0], "05");
}

TEST(SheetHistory, TheOldestStepsGoPastTheLimit) {
    SheetHistory history;
    const std::size_t recorded = SheetHistory::kMaxSteps + 5;
    for (std::size_t i = 0; i < recorded; ++i) {
        history.Record({WithA1(std::to_string(i)), WithA1(std::to_string(i + 1)), false});
    }
    EXPECT_EQ(history.UndoSteps(), SheetHistory::kMaxSteps);
    const SheetHistory::Step* oldest = nullptr;
    while (const SheetHistory::Step* step = history.Undo()) oldest = step;
    ASSERT_NE(oldest, nullptr);
    EXPECT_EQ(oldest->before.cells[0], std::to_string(recorded - SheetHistory::kMaxSteps));
}

}  // namespace
}  // namespace velmo

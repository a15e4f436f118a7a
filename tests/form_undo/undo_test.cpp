/*
 * Drives a loaded form through its key, mouse, menu and button handlers and checks what undo and
 * redo bring back. One table runs key sequences all the way back and all the way forward, counting
 * steps and comparing sheet, move list and current cell. The single tests then take one kind of
 * action each, such as renumbering, a move string, New, a repair or an opened game. They check
 * whether the action is one step or none, and whether taking it back also restores the summary and
 * the repairs. Callbacks and a verification counter show how often the form reports a change.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "form_driver.h"

namespace velmo::test {
namespace {

// A loaded form driven through its handlers, as the window drives it.
struct UndoForm : LoadedForm {
    // The base class loads the form before the callback is set, so nothing that happens during
    // loading is counted here.
    int historyChanges = 0;

    explicit UndoForm(const std::vector<std::string>& before = {}) : LoadedForm(before) {
        form.onHistoryChanged = [this] { ++historyChanges; };
    }

    void Keys(const std::string& keys, bool keypad = false) { Type(keys, keypad); }

    // Steps back until CanUndo is false and returns the number of steps taken. The loop ends only
    // because each undo uses up a step, so an undo that left its step in place would hang the test
    // instead of failing it.
    int UndoAll() {
        int steps = 0;
        while (form.CanUndo()) {
            form.mnuUndo_Click();
            ++steps;
        }
        return steps;
    }

    // The same walk forward. It has to follow UndoAll directly, because a new step in between
    // drops what could be redone.
    int RedoAll() {
        int steps = 0;
        while (form.CanRedo()) {
            form.mnuRedo_Click();
            ++steps;
        }
        return steps;
    }

    // The number of moves, then black's and white's discs: "0: 2-2" is the starting position, and
    // "3: 5-2" is three moves with five black and two white discs.
    std::string Summary() { return form.Text1().Text(); }
};

// One row of the table: the sheet to start from, the cell to start in, the keys, and how many undo
// steps they must leave. In the keys, names in square brackets are special keys, and [@C3] goes to
// another cell in the middle of the sequence.
struct KeyStepsCase {
    const char* name;
    std::vector<std::string> before;
    const char* start;
    const char* keys;
    bool keypad;
    int steps;
};

class KeySteps : public ::testing::TestWithParam<KeyStepsCase> {};

// Every sequence undone step by step gives back the sheet, the move list and the cell it
// started from; redone, the sheet it ended with.
TEST_P(KeySteps, OneStepPerNumberAndBackToTheStart) {
    const KeyStepsCase& c = GetParam();
    UndoForm w(c.before);
    w.MoveTo(c.start);
    // Taken after the move to the start cell and before the first key, so the sheet and list that
    // undo must reach are those the keys really met.
    const SheetTexts sheetBefore = ReadSheet(w.form.Ref());
    const std::vector<std::string> listBefore = ListEntries(w.form.Numeri());
    w.Keys(c.keys, c.keypad);
    const SheetTexts sheetAfter = ReadSheet(w.form.Ref());
    const std::vector<std::string> listAfter = ListEntries(w.form.Numeri());
    const std::string currentAfter = w.Current();

    EXPECT_EQ(w.UndoAll(), c.steps);
    EXPECT_EQ(Shown(w.form.Ref()), PictureOfTexts(sheetBefore));
    EXPECT_EQ(ListEntries(w.form.Numeri()), listBefore);
    // With no step there is nothing to undo, so a cell that the keys merely moved away from is not
    // put back. The current cell can be compared only when at least one step was taken.
    if (c.steps > 0) {
        EXPECT_EQ(w.Current(), c.start);
    }
    // The underline is painted separately from the current position, so it is checked as well:
    // exactly one cell may carry it, and it must be the current one.
    EXPECT_EQ(UnderlinedCells(w.form.Ref()), std::vector<std::string>{w.Current()});

    EXPECT_EQ(w.RedoAll(), c.steps);
    EXPECT_EQ(Shown(w.form.Ref()), PictureOfTexts(sheetAfter));
    EXPECT_EQ(ListEntries(w.form.Numeri()), listAfter);
    if (c.steps > 0) {
        EXPECT_EQ(w.Current(), currentAfter);
    }
}

// Steps follow numbers, not keys. "1213" is two steps, since each second digit joins its first,
// but "789" is three, as none of these digits waits for another. In "1[Back]5" the cleared cell
// still waits, so the 5 ends the same single step. "2324" from C4 skips the centre cells D4 and E4
// and still gives two.
INSTANTIATE_TEST_SUITE_P(
    Undo, KeySteps,
    ::testing::Values(
        KeyStepsCase{"two keys make one number", {}, "A1", "12", false, 1},
        KeyStepsCase{"keypad digits too", {}, "C1", "12", true, 1},
        KeyStepsCase{"a high digit stands alone", {}, "A1", "789", false, 3},
        KeyStepsCase{"two numbers", {}, "A1", "1213", false, 2},
        KeyStepsCase{"a refused number is a step", {}, "A1", "61", false, 1},
        KeyStepsCase{"refused, then typed again", {}, "A1", "6160", false, 2},
        KeyStepsCase{"cleared while waiting, then ended", {}, "A1", "1[Back]5", false, 1},
        KeyStepsCase{"typed and cleared again is no step", {}, "A1", "1[Back]", false, 0},
        KeyStepsCase{"a cleared cell", {"23 45"}, "B1", "[Del]", false, 1},
        KeyStepsCase{"the keypad's point clears a cell", {"23 45"}, "B1", "[PadDot]", false, 1},
        KeyStepsCase{"Backspace clears a cell", {"23 45"}, "A1", "[Back]", false, 1},
        KeyStepsCase{"the keypad's point while waiting", {}, "A1", "1[PadDot]5", false, 1},
        KeyStepsCase{
            "the keypad's point between numbers", {"23"}, "B1", "1[@A1][PadDot]", false, 2},
        KeyStepsCase{"clearing an empty cell is no step", {}, "A1", "[Del][PadDot]", false, 0},
        KeyStepsCase{"other keys are no step", {"23"}, "A1", "[A][Left][F1][Shift]", false, 0},
        KeyStepsCase{"a beep between the keys", {}, "A1", "1[Shift]2", false, 1},
        KeyStepsCase{"the first key left for another cell", {}, "A1", "1[@C3]25", false, 2},
        KeyStepsCase{"H8 goes on taking numbers", {}, "H8", "123", false, 2},
        KeyStepsCase{"7 on H8 stands alone", {}, "H8", "712", false, 3},
        KeyStepsCase{"8 ends a number on H8", {}, "H8", "18", false, 1},
        KeyStepsCase{"9 after a number on H8", {}, "H8", "129", false, 2},
        KeyStepsCase{"7, 8 and 9 on H8", {}, "H8", "789", true, 3},
        KeyStepsCase{"a duplicate is a step like any", {"12"}, "B1", "12", false, 1},
        KeyStepsCase{"the centre skip", {}, "C4", "2324", false, 2}),
    [](const ::testing::TestParamInfo<KeyStepsCase>& info) {
        // GoogleTest accepts only letters, digits and underscores in these names and needs them to
        // be unique. "two numbers" becomes two_numbers, so two rows must not differ in punctuation
        // alone.
        std::string name = info.param.name;
        for (char& ch : name) {
            // The cast matters because isalnum is undefined for negative values, which a plain
            // char can hold.
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        }
        return name;
    });

// Number n is listed at index n - 1. Verify writes 5 as "4:5", while typing 12 lists it at once as
// "11: 12", with a space after the colon. The undo must remove only the second entry and return to
// B1, where the 12 was typed.
TEST(Undo, ATypedNumberTakesItsMoveListEntryBackWithIt) {
    UndoForm w;
    w.Keys("05");
    w.form.Verify_Click();
    EXPECT_EQ(ListEntries(w.form.Numeri()), std::vector<std::string>{"4:5"});
    w.Keys("12");
    EXPECT_EQ(ListEntries(w.form.Numeri()), (std::vector<std::string>{"4:5", "11: 12"}));
    w.form.mnuUndo_Click();
    EXPECT_EQ(ListEntries(w.form.Numeri()), std::vector<std::string>{"4:5"});
    EXPECT_EQ(w.Current(), "B1");
    // Typing is not verifying: undo brings back what the window showed and verifies nothing.
    EXPECT_EQ(w.Summary(), "0: 2-2");
}

TEST(Undo, AVerificationBetweenStepsGoesWithThem) {
    // A refused 61 stays in its cell; Verify lists it, and the undo takes the list back too.
    UndoForm w;
    w.Keys("61");
    w.form.Verify_Click();
    EXPECT_EQ(ListEntries(w.form.Numeri()), std::vector<std::string>{"60:61"});
    w.form.mnuUndo_Click();
    EXPECT_EQ(Shown(w.form.Ref()), Picture({}));
    EXPECT_EQ(ListEntries(w.form.Numeri()), std::vector<std::string>{});
    // Redone, the step brings back the sheet and the list as the typing left them.
    w.form.mnuRedo_Click();
    EXPECT_EQ(Shown(w.form.Ref()), Picture({"61"}));
    EXPECT_EQ(ListEntries(w.form.Numeri()), std::vector<std::string>{});
    // The same round with a verification after a redo: it lists 61 again, the undo removes it, and
    // the redo must once more end with 61 in the sheet and an empty list.
    w.form.Verify_Click();
    w.form.mnuUndo_Click();
    w.form.mnuRedo_Click();
    EXPECT_EQ(ListEntries(w.form.Numeri()), std::vector<std::string>{});
}

// If undo left the entry waiting, the 5 would complete a number instead of starting one. A first
// digit stands on the right, " 5", and moves left when the second arrives, giving "52".
TEST(Undo, AbandonsAnEntryWaitingForItsSecondKey) {
    UndoForm w;
    w.Keys("1");
    EXPECT_TRUE(w.form.Game().EntryStarted);
    w.form.mnuUndo_Click();
    EXPECT_EQ(w.form.Ref().TextMatrix(0, 0), "  ");
    EXPECT_FALSE(w.form.Game().EntryStarted);
    w.Keys("5");
    EXPECT_EQ(w.form.Ref().TextMatrix(0, 0), " 5");
    EXPECT_TRUE(w.form.Game().EntryStarted);
    w.Keys("2");
    EXPECT_EQ(w.form.Ref().TextMatrix(0, 0), "52");
}

// The first click raises the clicked 6 and the numbers above it by one: 6, 7, 8 become 7, 8, 9
// while 05 keeps its zero. The second lowers 5, 7, 8, 9 to 4, 6, 7, 8. Renumbered cells are
// written with a leading blank, so undo has to restore the old texts and not just the values, or
// "7_" and "08" would be lost.
TEST(Undo, RenumberingIsOneStepAndComesBackInItsOwnForm) {
    const std::vector<std::string> sheet = {"05 _6 7_ 08 .. .. .. .."};
    UndoForm w(sheet);
    w.RightClick("B1");
    EXPECT_EQ(Shown(w.form.Ref()), Picture({"05 _7 _8 _9 .. .. .. .."}));
    w.RightClick("A1", 1);
    EXPECT_EQ(Shown(w.form.Ref()), Picture({"_4 _6 _7 _8 .. .. .. .."}));
    w.form.mnuUndo_Click();
    EXPECT_EQ(Shown(w.form.Ref()), Picture({"05 _7 _8 _9 .. .. .. .."}));
    w.form.mnuUndo_Click();
    EXPECT_EQ(Shown(w.form.Ref()), Picture(sheet));
    EXPECT_FALSE(w.form.CanUndo());
    // A right click on an empty cell changes no text.
    w.RightClick("H8");
    EXPECT_FALSE(w.form.CanUndo());
    EXPECT_EQ(w.platform.beeps, 0);
}

// Undo verifies again when the step it takes back was a verified one, so the summary, the move
// string and the painted discs all return to the earlier sheet. Restoring the cell texts alone
// would leave the four-move position on the board.
TEST(Undo, AMoveStringVerifiedComesOffVerifiedAgain) {
    UndoForm w;
    w.form.strSequenza().SetText("F5D6C3");
    w.form.OkSeq_Click();
    EXPECT_EQ(w.Summary(), "3: 5-2");
    w.form.strSequenza().SetText("F5D6C3D3");
    w.form.OkSeq_Click();
    EXPECT_EQ(w.Summary(), "4: 4-4");

    w.form.mnuUndo_Click();
    EXPECT_EQ(w.Summary(), "3: 5-2");
    EXPECT_EQ(w.form.strSequenza().Text(), "F5D6C3");
    EXPECT_EQ(PaintedPicture(w.form.Ref()),
              "........\n"
              "........\n"
              "..X.....\n"
              "...XX...\n"
              "...OXX..\n"
              "...O....\n"
              "........\n"
              "........\n");
    w.form.mnuUndo_Click();
    EXPECT_EQ(w.Summary(), "0: 2-2");
    EXPECT_EQ(w.form.strSequenza().Text(), "");
    EXPECT_EQ(PaintedPicture(w.form.Ref()), kStartPicture);
    w.form.mnuRedo_Click();
    w.form.mnuRedo_Click();
    EXPECT_EQ(w.Summary(), "4: 4-4");
}

// F5 alone would be playable, but D0 is no square, and the whole string is turned down with one
// message and no partly filled sheet to undo.
TEST(Undo, ARefusedMoveStringIsNoStep) {
    UndoForm w;
    w.form.strSequenza().SetText("F5D0");
    w.form.OkSeq_Click();
    EXPECT_EQ(w.platform.messages.size(), 1u);
    EXPECT_FALSE(w.form.CanUndo());
}

TEST(Undo, NewTakenBackBringsTheSheetBackVerified) {
    UndoForm w;
    WriteSheet(w.form.Ref(), SheetFromMoves("F5D6C3D3C4"));
    w.form.Verify_Click();
    const SheetTexts typed = ReadSheet(w.form.Ref());
    w.form.Reset_Click();
    EXPECT_EQ(w.Summary(), "0: 2-2");
    w.form.mnuUndo_Click();
    EXPECT_EQ(ReadSheet(w.form.Ref()), typed);
    EXPECT_EQ(w.Summary(), "5: 6-3");
    EXPECT_EQ(w.form.strSequenza().Text(), "F5D6C3D3C4");
    // New on an empty sheet changes nothing to take back.
    w.form.mnuRedo_Click();
    // The sheet is already empty here, so this New records nothing and the next undo reaches the
    // first New. Had it made a step, the summary would stay at "0: 2-2".
    w.form.Reset_Click();
    w.form.mnuUndo_Click();
    EXPECT_EQ(w.Summary(), "5: 6-3");
}

TEST(Undo, EditsAppliedTogetherAreOneVerifiedStep) {
    // 3 and 4 swapped on the paper: the sheet stops at move 3.
    UndoForm w({
        ".. .. .. .. .. .. .. ..",  //
        ".. .. .. .. .. .. .. ..",  //
        ".. .. 04 03 .. .. .. ..",  //
        ".. .. .. .. .. .. .. ..",  //
        ".. .. .. .. .. 01 .. ..",  //
        ".. .. .. 02 .. .. .. ..",
    });
    w.form.Verify_Click();
    EXPECT_EQ(w.Summary(), "2: 3-3");
    const int verifications = w.form.VerificationCount();
    // Cells are numbered row by row from 0, so 18 is 2 * 8 + 2, which is C3, and 19 is D3. Both
    // edits share one verification and one step, which is why a single undo below restores both
    // cells and leaves nothing more to undo.
    w.form.ApplyRepair({{18, 3}, {19, 4}});
    EXPECT_EQ(w.form.VerificationCount(), verifications + 1);
    EXPECT_EQ(w.form.Ref().TextMatrix(2, 2), "03");
    EXPECT_EQ(w.form.Ref().TextMatrix(2, 3), "04");
    EXPECT_EQ(w.Summary(), "4: 4-4");
    w.form.mnuUndo_Click();
    EXPECT_EQ(w.form.Ref().TextMatrix(2, 2), "04");
    EXPECT_EQ(w.form.Ref().TextMatrix(2, 3), "03");
    EXPECT_EQ(w.Summary(), "2: 3-3");
    EXPECT_FALSE(w.form.CanUndo());
    // A number 0 empties its cell.
    w.form.ApplyRepair({{18, 0}});
    EXPECT_EQ(w.form.Ref().TextMatrix(2, 2), "  ");
}

// The words given with a repair are appended in order and travel with the step. New and an opened
// game replace the whole list, so undo must bring back the full earlier list and not just drop its
// last entry.
TEST(Undo, TheRepairsInWordsComeAndGoWithTheirSheet) {
    UndoForm w;
    w.form.strSequenza().SetText("F5D6C3D3");
    w.form.OkSeq_Click();
    w.form.ApplyRepair({{19, 5}}, "D3 5");
    w.form.mnuUndo_Click();
    EXPECT_TRUE(w.form.AppliedRepairs().empty());
    w.form.mnuRedo_Click();
    EXPECT_EQ(w.form.AppliedRepairs(), (std::vector<std::string>{"D3 5"}));
    w.form.ApplyRepair({{19, 4}}, "D3 4");
    EXPECT_EQ(w.form.AppliedRepairs(), (std::vector<std::string>{"D3 5", "D3 4"}));

    // New empties the list; undone, the sheet comes back with its repairs.
    w.form.Reset_Click();
    EXPECT_TRUE(w.form.AppliedRepairs().empty());
    w.form.mnuUndo_Click();
    EXPECT_EQ(w.form.AppliedRepairs(), (std::vector<std::string>{"D3 5", "D3 4"}));

    // An opened game brings its own, and redo after undo brings them back too.
    EXPECT_TRUE(w.form.OpenSheet(SheetFromMoves("F5D6"), "", "", "", {"F5 1"}));
    EXPECT_EQ(w.form.AppliedRepairs(), (std::vector<std::string>{"F5 1"}));
    w.form.mnuUndo_Click();
    EXPECT_EQ(w.form.AppliedRepairs(), (std::vector<std::string>{"D3 5", "D3 4"}));
    w.form.mnuRedo_Click();
    EXPECT_EQ(w.form.AppliedRepairs(), (std::vector<std::string>{"F5 1"}));
}

// History covers the sheet but not the name fields: after the undo the two-move sheet is back
// while "Noir" and "Open 2024" stay.
TEST(Undo, AnOpenedGameIsOneStepAndItsNamesStay) {
    UndoForm w;
    w.form.strSequenza().SetText("F5D6");
    w.form.OkSeq_Click();
    const SheetTexts typed = ReadSheet(w.form.Ref());
    SheetTexts opened = SheetFromMoves("F5D6C3D3C4");
    opened[0] = "";  // an empty text is an empty cell
    EXPECT_TRUE(w.form.OpenSheet(opened, "Noir", "Blanc", "Open 2024"));
    EXPECT_EQ(w.Summary(), "5: 6-3");
    w.form.mnuUndo_Click();
    EXPECT_EQ(ReadSheet(w.form.Ref()), typed);
    EXPECT_EQ(w.Summary(), "2: 3-3");
    EXPECT_EQ(w.form.txtBlack().Text(), "Noir");
    EXPECT_EQ(w.form.txtTournament().Text(), "Open 2024");
    w.form.mnuRedo_Click();
    EXPECT_EQ(w.Summary(), "5: 6-3");
    // The empty text passed for A1 reads back as two blanks, the form an empty cell has here, and
    // it does so after a redo too.
    EXPECT_EQ(w.form.Ref().TextMatrix(0, 0), "  ");
}

TEST(Undo, AFileThatGivesNoGameIsNoStep) {
    UndoForm w;
    // The call returns true although no game was read, so the message and the missing step are
    // what show the failure.
    EXPECT_TRUE(w.form.OpenFile("/nonexistent/velmo/sheet.txt"));
    EXPECT_EQ(w.platform.messages.size(), 1u);
    EXPECT_FALSE(w.form.CanUndo());
}

TEST(Undo, ANewStepAfterUndoEndsRedo) {
    UndoForm w;
    w.Keys("12");
    w.form.mnuUndo_Click();
    EXPECT_TRUE(w.form.CanRedo());
    w.Keys("7");
    EXPECT_FALSE(w.form.CanRedo());
    // Redo is called with nothing left to redo and must leave the 7 alone; a kept step would put
    // 12 back.
    w.form.mnuRedo_Click();
    EXPECT_EQ(Shown(w.form.Ref()), Picture({"_7"}));
}

// The sheet given at the start is no step, otherwise undo would empty it. The handlers are called
// without asking CanUndo or CanRedo first and must then do nothing: no move, no verification, no
// beep.
TEST(Undo, NothingToUndoOrRedoChangesNothing) {
    UndoForm w({"12 13"});
    w.MoveTo("C2");
    const int verifications = w.form.VerificationCount();
    w.form.mnuUndo_Click();
    w.form.mnuRedo_Click();
    EXPECT_EQ(Shown(w.form.Ref()), Picture({"12 13"}));
    EXPECT_EQ(w.Current(), "C2");
    EXPECT_EQ(w.form.VerificationCount(), verifications);
    EXPECT_EQ(w.platform.beeps, 0);
}

TEST(Undo, EveryActionTellsTheHistoryMayHaveChanged) {
    UndoForm w;
    w.Keys("1");
    EXPECT_EQ(w.historyChanges, 1);
    w.Keys("2");
    w.form.mnuUndo_Click();
    w.form.mnuRedo_Click();
    w.form.Reset_Click();
    // One call each for the two keys, the undo, the redo and New. The second key reports too,
    // although it only joins the step of the first.
    EXPECT_EQ(w.historyChanges, 5);
}

TEST(Verifications, EachOneIsCountedAndTold) {
    LoadedForm w;
    int told = 0;
    w.form.onVerified = [&told] { ++told; };
    // Counted from here because the form may already have verified while loading.
    const int start = w.form.VerificationCount();
    w.form.Verify_Click();
    w.form.Reset_Click();
    w.form.strSequenza().SetText("F5");
    w.form.OkSeq_Click();
    w.form.strSequenza().SetText("F5D0");
    w.form.OkSeq_Click();  // refused: no verification
    w.Type("12");
    w.RightClick("A1");
    // Verify, New and the accepted F5 make three. The refused string, the typed number and the
    // renumbering click add none.
    EXPECT_EQ(told, 3);
    EXPECT_EQ(w.form.VerificationCount(), start + 3);
}

}  // namespace
}  // namespace velmo::test

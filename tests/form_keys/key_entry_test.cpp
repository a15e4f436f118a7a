/*
 * Drives the form's key handling and checks what it does to the sheet, the cursor, the entry flag,
 * the beeps and the move list. Most of the behaviour sits in one table of key sequences, each run
 * on a new form with main and keypad digits and with the Shift masks 0 to 7. The tests after it
 * pass raw codes to Ref_KeyUp or set up states the table doesn't reach, such as a cell with three
 * characters or none. The last two call the duplicate search directly, on a cell without a number
 * and on numbers too big for the list.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "form_driver.h"

namespace velmo::test {
namespace {

// In the rows an underscore stands for a blank, so _3 is a blank followed by 3, and two dots are
// an empty cell.
struct KeyCase {
    const char* name;
    // Sheets as SheetFromRows reads them: rows and cells left out are empty, so a case lists
    // only the rows up to the last one it fills.
    std::vector<std::string> before;
    const char* start;
    // Plain characters are typed as they stand, a name in square brackets presses that key, and
    // [@B1] moves the cursor to B1.
    const char* keys;
    std::vector<std::string> after;
    const char* current;
    // True while a first key waits for its second. It also stays true after an accepted entry on
    // H8, where the cursor stays and the next key rolls on.
    bool entryStarted;
    // Beeps during the typing: one for a refused entry or a key without a meaning, and one for
    // each other cell that holds the number just entered.
    int beeps;
    // The filled list entries as index and text. Move n stands at index n - 1, so typing 12 gives
    // "11: 12".
    std::vector<std::string> list;
};

// Two traces show the rules at work. In 6160 the 61 beeps, stays in A1 and ends the entry, so the
// next 6 starts anew in the same cell and 60 is accepted. In 12375 on H8 each key after the second
// joins the character before it, giving 12, 23 and 37, until 75 is refused and the entry ends.
const std::vector<KeyCase>& KeyCases() {
    static const std::vector<KeyCase> cases = {
        // Each row of the entry-state table.
        {"clearing key on a filled cell", {"23"}, "A1", "[Back]", {}, "A1", false, 0, {}},
        {"Delete and the keypad point clear too",
         {"23 45"},
         "A1",
         "[Del][@B1][PadDot]",
         {},
         "B1",
         false,
         0,
         {}},
        {"other keys only beep",
         {"23"},
         "A1",
         "[A][Left][Down][Enter][Esc][Tab][F1][Shift][Ctrl]",
         {"23"},
         "A1",
         false,
         9,
         {}},
        {"first key waits for the second", {}, "A1", "3", {"_3"}, "A1", true, 0, {}},
        {"a blank first key waits too", {}, "A1", " ", {}, "A1", true, 0, {}},
        {"7 alone completes the entry", {}, "B1", "7", {".. _7"}, "C1", false, 0, {"6: 7"}},
        {"two keys 1 to 60", {}, "A1", "12", {"12"}, "B1", false, 0, {"11: 12"}},
        {"61 is refused and stays, then 60 is accepted",
         {},
         "A1",
         "6160",
         {"60"},
         "B1",
         false,
         1,
         {"59: 60"}},
        {"61 alone", {}, "A1", "61", {"61"}, "A1", false, 1, {}},
        {"00 is refused", {}, "A1", "00", {"00"}, "A1", false, 1, {}},
        {"two blanks are refused", {}, "A1", "  ", {}, "A1", false, 1, {}},
        {"67 is refused: a high digit second completes nothing",
         {},
         "A1",
         "67",
         {"67"},
         "A1",
         false,
         1,
         {}},
        {"05, blank then 5 and 5 then blank are all move 5",
         {},
         "A1",
         "05 55 ",
         {"05 _5 5_"},
         "D1",
         false,
         3,  // B1 matches A1, C1 matches A1 and B1
         {"4: 5"}},
        // The cursor on its way.
        {"C4 to F4", {}, "C4", "23", {"", "", "", ".. .. 23"}, "F4", false, 0, {"22: 23"}},
        {"C5 to F5", {}, "C5", "23", {"", "", "", "", ".. .. 23"}, "F5", false, 0, {"22: 23"}},
        {"D4 to E4: no skip from a centre square",
         {},
         "D4",
         "23",
         {"", "", "", ".. .. .. 23"},
         "E4",
         false,
         0,
         {"22: 23"}},
        {"E4 to F4", {}, "E4", "23", {"", "", "", ".. .. .. .. 23"}, "F4", false, 0, {"22: 23"}},
        {"C3 to D3: rows 3 and 6 have no centre",
         {},
         "C3",
         "23[@C6]24",
         {"", "", ".. .. 23", "", "", ".. .. 24"},
         "D6",
         false,
         0,
         {"22: 23", "23: 24"}},
        {"H3 to A4",
         {},
         "H3",
         "23",
         {"", "", ".. .. .. .. .. .. .. 23"},
         "A4",
         false,
         0,
         {"22: 23"}},
        {"H8 stays, the entry still started",
         {},
         "H8",
         "12",
         {"", "", "", "", "", "", "", ".. .. .. .. .. .. .. 12"},
         "H8",
         true,
         0,
         {"11: 12"}},
        {"H8 rolls two characters until a refused one",
         {},
         "H8",
         "12375",
         {"", "", "", "", "", "", "", ".. .. .. .. .. .. .. 75"},
         "H8",
         false,
         1,
         {"11: 12", "22: 23", "36: 37"}},
        {"H8 starts anew after a refused entry",
         {},
         "H8",
         "617",
         {"", "", "", "", "", "", "", ".. .. .. .. .. .. .. _7"},
         "H8",
         true,
         1,
         {"6: 7"}},
        // Interruptions.
        {"Backspace after the first key keeps the entry started",
         {},
         "A1",
         "1[Back]5",
         {"_5"},
         "B1",
         false,
         0,
         {"4: 5"}},
        {"a beeping key between the two keys",
         {},
         "A1",
         "1[Shift]2",
         {"12"},
         "B1",
         false,
         1,
         {"11: 12"}},
        {"moving the cursor between the two keys starts anew",
         {},
         "A1",
         "3[@E3]5",
         {"_3", "", ".. .. .. .. _5"},
         "E3",
         true,
         0,
         {}},
        {"retyping a cell leaves the old list entry",
         {},
         "A1",
         "12[@A1]13",
         {"13"},
         "B1",
         false,
         0,
         {"11: 12", "12: 13"}},
        // Duplicates.
        {"a duplicate with two other cells beeps twice and moves on",
         {".. .. .. .. .. .. .. ..", ".. .. .. .. .. .. .. ..", ".. .. 12 .. .. .. .. ..",
          ".. .. .. .. .. .. .. ..", ".. .. .. .. .. .. .. ..", ".. .. .. .. .. _12 .. ..",
          ".. .. .. .. .. .. .. ..", ".. .. .. .. .. .. .. .."},
         "A1",
         "12",
         {"12 .. .. .. .. .. .. ..", ".. .. .. .. .. .. .. ..", ".. .. 12 .. .. .. .. ..",
          ".. .. .. .. .. .. .. ..", ".. .. .. .. .. .. .. ..", ".. .. .. .. .. _12 .. ..",
          ".. .. .. .. .. .. .. ..", ".. .. .. .. .. .. .. .."},
         "B1",
         false,
         2,
         {"11: 12"}},
        {"a duplicate in another form",
         {".. .. .. .. .. .. .. ..", ".. 05 .. .. .. .. .. .."},
         "A1",
         "5 ",
         {"5_", ".. 05"},
         "B1",
         false,
         1,
         {"4: 5"}},
        {"empty cells and other numbers never match",
         {".. 15 51 _0 -5 .. .. .."},
         "A1",
         "5 ",
         {"5_ 15 51 _0 -5"},
         "B1",
         false,
         0,
         {"4: 5"}},
        {"9 then 9 on the next cell", {}, "A1", "99", {"_9 _9"}, "C1", false, 1, {"8: 9"}},
    };
    return cases;
}

void Check(const KeyCase& c, bool keypad, std::int16_t shift) {
    SCOPED_TRACE(std::string(c.name) + (keypad ? ", keypad digits" : ", main digits") +
                 ", Shift mask " + std::to_string(shift));
    // Each run gets its own form, so no text, list entry or entry flag carries over from the run
    // before.
    LoadedForm w(c.before);
    w.MoveTo(c.start);
    // Taken after loading and moving, so that only the typing counts.
    const int beepsBefore = w.platform.beeps;
    w.Type(c.keys, keypad, shift);
    EXPECT_EQ(Shown(w.form.Ref()), Picture(c.after));
    EXPECT_EQ(w.Current(), c.current);
    EXPECT_EQ(w.form.Game().EntryStarted, c.entryStarted);
    EXPECT_EQ(w.platform.beeps - beepsBefore, c.beeps);
    EXPECT_EQ(ListEntries(w.form.Numeri()), c.list);
    // Exactly one cell may be underlined, the current one. This catches a move that leaves its old
    // cell marked.
    EXPECT_EQ(UnderlinedCells(w.form.Ref()), std::vector<std::string>{c.current});
}

// Keypad digits count as main digits, and the Shift, Ctrl and Alt keys held with a key change
// nothing, so every sequence must give the same result each way.
TEST(KeyEntry, SequencesAndTheirResults) {
    for (const KeyCase& c : KeyCases()) {
        for (const bool keypad : {false, true}) {
            // Masks 0 to 7 are all the combinations of three modifier bits, so with both kinds of
            // digit each case runs 16 times.
            for (std::int16_t shift = 0; shift <= 7; ++shift) Check(c, keypad, shift);
        }
    }
}

TEST(KeyEntry, KeypadDigitsHandBackTheMainDigitCode) {
    for (std::int16_t pad = 96; pad <= 105; ++pad) {
        LoadedForm w;
        std::int16_t code = pad;
        // The code goes in by reference and comes back 48 lower: 96 becomes 48 and 105 becomes 57.
        w.form.Ref_KeyUp(code, 0);
        EXPECT_EQ(code, pad - 48);
    }
    // 95 and 106 lie just outside the keypad digits, so a range test that is off by one shows
    // here. Main digits, the blank, the clearing keys and extreme values must come back as they
    // went in.
    for (const std::int16_t other : {48, 57, 32, 8, 46, 110, 95, 106, 65, 37, 16, -1, 32767}) {
        LoadedForm w;
        std::int16_t code = other;
        w.form.Ref_KeyUp(code, 0);
        EXPECT_EQ(code, other);
    }
}

TEST(KeyEntry, AnyOtherKeyCodeBeepsAndChangesNothing) {
    LoadedForm w({"_3"});
    // Set by hand because the 3 was loaded, not typed. The loop can then show that a beeping key
    // leaves a started entry alone.
    w.form.Game().EntryStarted = true;
    int beeps = 0;
    // The counter is an int because a 16-bit one could never pass 32767 to end the loop. The 24
    // codes with a meaning are skipped, which leaves 65512 that must beep.
    for (int code = -32768; code <= 32767; ++code) {
        const bool digitOrBlank =
            code == 32 || (code >= 48 && code <= 57) || (code >= 96 && code <= 105);
        const bool clearing = code == 8 || code == 46 || code == 110;
        if (digitOrBlank || clearing) continue;
        std::int16_t key = static_cast<std::int16_t>(code);
        w.form.Ref_KeyUp(key, 0);
        // One form serves the whole loop, so the expected total grows by one with each code.
        // ASSERT stops at the first failure instead of repeating it for thousands of codes.
        ASSERT_EQ(w.platform.beeps, ++beeps) << code;
        ASSERT_EQ(key, code);
        ASSERT_EQ(w.form.Ref().TextMatrix(0, 0), " 3") << code;
        ASSERT_TRUE(w.form.Game().EntryStarted) << code;
        ASSERT_EQ(w.Current(), "A1") << code;
    }
}

TEST(KeyEntry, AnAcceptedEntryPaintsItsCellGreen) {
    LoadedForm w;
    // White first, so that the green can only come from the entry.
    w.form.Ref().SetCellBackColor(kColorWhite);
    w.Type("12");
    EXPECT_EQ(w.form.Ref().CellAt(0, 0).backColor, kColorGreen);

    // A refused entry leaves the cell's colour alone.
    w.form.Ref().SetCellBackColor(kColorWhite);
    // The cursor went on to B1 after 12, so it is B1 that was painted white and that refuses 61.
    w.Type("61");
    EXPECT_EQ(w.form.Ref().CellAt(0, 1).backColor, kColorWhite);
}

TEST(KeyEntry, ASecondKeyOnALongerTextUsesItsLastCharacter) {
    // On H8 the entry stays started; a right click there renumbers 12 into " 13" without
    // leaving the cell, so the next key rolls on from the last of three characters.
    LoadedForm w;
    w.MoveTo("H8");
    w.Type("12");
    // 3750 / 500 is 7.5, so the point falls in column 7 and row 7, which is H8.
    w.form.Ref_MouseUp(2, 0, 3750.0f, 3750.0f);
    ASSERT_EQ(w.form.Ref().TextMatrix(7, 7), " 13");
    ASSERT_TRUE(w.form.Game().EntryStarted);
    w.Type("4");
    // The old text ends in 3, and 3 with the new 4 makes 34, which goes to index 33.
    EXPECT_EQ(w.form.Ref().TextMatrix(7, 7), "34");
    EXPECT_EQ(w.form.Numeri().TextArray(33), " 34");
}

TEST(KeyEntry, ASecondKeyOnAnEmptyTextStandsAlone) {
    // No entry leaves a cell without text, but a cleared grid would.
    LoadedForm w;
    w.Type("1");
    // The entry is still started, but the second key now finds no character to join.
    w.form.Ref().SetText("");
    w.Type("5");
    EXPECT_EQ(w.form.Ref().TextMatrix(0, 0), "5");
    EXPECT_EQ(w.form.Numeri().TextArray(4), " 5");
    EXPECT_EQ(w.Current(), "B1");
}

TEST(KeyEntry, LookingForDuplicatesOfAnEmptyCellMatchesNothing) {
    LoadedForm w;
    // The other cells are empty too, so if a missing number could match, each of them would beep.
    w.form.CercaDuplicatiInRef(0);
    EXPECT_EQ(w.platform.beeps, 0);
    EXPECT_EQ(ListEntries(w.form.Numeri()), std::vector<std::string>{});
}

TEST(KeyEntry, LookingForDuplicatesOfAHugeNumberStaysInTheList) {
    // The outer cells hold the same 20 digits, more than a 64-bit integer can take, so reading
    // them must not overflow.
    LoadedForm w({"99999999999999999999 65 99999999999999999999"});
    w.form.CercaDuplicatiInRef(0);
    EXPECT_EQ(w.platform.beeps, 1);
    EXPECT_EQ(ListEntries(w.form.Numeri()), std::vector<std::string>{});
    // By the rule of number minus one, 65 would go to index 64, so it must leave the list empty as
    // well.
    w.form.CercaDuplicatiInRef(1);
    EXPECT_EQ(ListEntries(w.form.Numeri()), std::vector<std::string>{});
}

}  // namespace
}  // namespace velmo::test

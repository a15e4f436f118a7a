/*
 * Checks how a move string is written into an 8 by 8 grid of cell texts, and how a bad one is
 * refused. The text is read two characters at a time: a pair naming a square puts the next move
 * number into that cell, and PA takes no number. EnterMoveString returns nothing when the text was
 * entered, or the first pair it could not place, which RefusalMessage turns into a sentence. A
 * refusal must leave the sheet as it was, so the tests compare whole sheets and not just the cells
 * named.
 */
#include "movestring/enter_move_string.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "rules/square.h"
#include "sheets.h"

namespace velmo::test {
namespace {

struct EntryCase {
    const char* name;
    const char* text;
    std::vector<std::string> before;  // the sheet the text is entered over
    // Cells and rows left out are empty, so a number written to a wrong cell fails the comparison.
    std::vector<std::string> after;
};

TEST(EnterMoveString, WritesEachMoveIntoTheCellItsPairNames) {
    // Numbers are written in order and overwrite what is there: "F5D6F5" puts 01 and then 03 into
    // F5. Nothing else is cleared, so "C4C3" over the longer game leaves 01 in both C4 and F5.
    // Length is counted in characters, not bytes: the snowman after F5 is a single third
    // character, hence an ignored odd one.
    const EntryCase cases[] = {
        {"F5", "F5", {}, {"", "", "", "", ".. .. .. .. .. 01"}},
        {"f5 is F5", "f5", {}, {"", "", "", "", ".. .. .. .. .. 01"}},
        {"A1", "A1", {}, {"01"}},
        {"h8", "h8", {}, {"", "", "", "", "", "", "", ".. .. .. .. .. .. .. 01"}},
        {"D6", "D6", {}, {"", "", "", "", "", ".. .. .. 01"}},
        {"PA alone is a pass", "PA", {}, {}},
        {"F5 PA D6: the pass takes no number",
         "F5PAD6",
         {},
         {"", "", "", "", ".. .. .. .. .. 01", ".. .. .. 02"}},
        {"PA between lower-case moves",
         "f5PAd6",
         {},
         {"", "", "", "", ".. .. .. .. .. 01", ".. .. .. 02"}},
        {"odd length: the last character is ignored",
         "F5D6C",
         {},
         {"", "", "", "", ".. .. .. .. .. 01", ".. .. .. 02"}},
        {"a square named twice keeps the later number",
         "F5D6F5",
         {},
         {"", "", "", "", ".. .. .. .. .. 03", ".. .. .. 02"}},
        {"a centre square is written like any other", "D4", {}, {"", "", "", ".. .. .. 01"}},
        {"a short string over a longer game: the other cells keep their numbers",
         "C4C3",
         {"", "", ".. .. 03 04", ".. .. 05", ".. .. .. .. .. 01", ".. .. .. 02"},
         {"", "", ".. .. 02 04", ".. .. 01", ".. .. .. .. .. 01", ".. .. .. 02"}},
        {"the empty text writes nothing",
         "",
         {"", "", "", "", ".. .. .. .. .. 07"},
         {
             "",
             "",
             "",
             "",
             ".. .. .. .. .. 07",
         }},
        {"a character past the end of an odd text is ignored even when it is multi-byte",
         "F5\u2603",
         {},
         {"", "", "", "", ".. .. .. .. .. 01"}},
    };
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(c.name);
        CellGrid ref(8, 8);
        WriteSheet(ref, SheetFromRows(c.before));
        EXPECT_EQ(EnterMoveString(c.text, ref), std::nullopt);
        EXPECT_EQ(ReadSheet(ref), SheetFromRows(c.after));
    }
}

TEST(EnterMoveString, EverySquareInEitherCaseIsItsOwnCell) {
    for (int cell = 0; cell < 64; ++cell) {
        const std::string upper = Square::OfCell(cell).Name();
        const std::string lower = {static_cast<char>(upper[0] - 'A' + 'a'), upper[1]};
        for (const std::string& name : {upper, lower}) {
            SCOPED_TRACE(name);
            CellGrid ref(8, 8);
            WriteSheet(ref, SheetFromRows({}));
            // The passes on both sides show that neither shifts the number: the move is still 01.
            EXPECT_EQ(EnterMoveString("PA" + name + "PA", ref), std::nullopt);
            SheetTexts expected = SheetFromRows({});
            expected[static_cast<std::size_t>(cell)] = "01";
            EXPECT_EQ(ReadSheet(ref), expected);
        }
    }
}

TEST(EnterMoveString, NumbersPastNinetyNineKeepTheirLastTwoDigits) {
    // 100 moves: 99 onto A1 and the hundredth onto H8.
    std::string text;
    // Each repeat overwrites A1 with the next number, ending at 99. The next move is number 100,
    // of which "00" is kept in H8, cell 7 * 8 + 7 = 63.
    for (int i = 0; i < 99; ++i) text += "A1";
    text += "H8";
    CellGrid ref(8, 8);
    EXPECT_EQ(EnterMoveString(text, ref), std::nullopt);
    EXPECT_EQ(ref.TextArray(0), "99");
    EXPECT_EQ(ref.TextArray(63), "00");
}

TEST(EnterMoveString, LeavesTheCurrentCellAndStylesAlone) {
    CellGrid ref(8, 8);
    // Row 2 and column 5, counted from zero, are F3, the very cell the move goes into. Its text
    // has to change while its colour, its underline and the current position stay.
    ref.SetRow(2);
    ref.SetCol(5);
    ref.SetCellBackColor(kColorGreen);
    ref.SetCellFontUnderline(true);
    EXPECT_EQ(EnterMoveString("F3", ref), std::nullopt);
    EXPECT_EQ(ref.Row(), 2);
    EXPECT_EQ(ref.Col(), 5);
    EXPECT_EQ(ref.Text(), "01");
    EXPECT_EQ(ref.CellBackColor(), kColorGreen);
    EXPECT_TRUE(ref.CellFontUnderline());
}

struct RefusedCase {
    const char* name;
    const char* text;
    // Counted from 1, passes included.
    int pairNumber;
    // The pair's first character, counted from 1, which is 2 * pairNumber - 1: in "PAF5PAx9" the
    // fourth pair starts at character 7.
    int position;
    // The pair as it was read, so a character outside the code page appears here as "?".
    const char* pair;
};

TEST(EnterMoveString, RefusesTheWholeEntryWhenAPairNamesNoSquare) {
    const RefusedCase cases[] = {
        // Pairs whose character codes would once have put them on a real cell.
        {"I1, one column past H", "I1", 1, 1, "I1"},
        {"i1, one column past h", "F5i1", 2, 3, "i1"},
        {"h8 then i8", "h8i8", 2, 3, "i8"},
        {"I0", "I0", 1, 1, "I0"},
        {"a column letter well past H that lands in range: Z8", "Z8", 1, 1, "Z8"},
        {"a lower-case pass mark", "f5pad6", 2, 3, "pa"},
        {"a pass mark half in capitals", "pA", 1, 1, "pA"},
        {"the character before A", "@1", 1, 1, "@1"},
        {"the character before a", "`1", 1, 1, "`1"},
        {"a euro sign and a full stop", "\u20ac.", 1, 1, "\u20ac."},
        {"a digit as the column", "11", 1, 1, "11"},
        {"a letter as the row", "FF", 1, 1, "FF"},
        {"a blank between moves", "F5 D6", 2, 3, " D"},
        {"a blank as the row", "F5D ", 2, 3, "D "},
        {"row 0", "F0", 1, 1, "F0"},
        {"Pa is no pass mark, and its P is past H", "F5PaD6", 2, 3, "Pa"},
        {"row 9", "F5H9", 2, 3, "H9"},
        {"row 9 in column A is one past the last cell", "A9", 1, 1, "A9"},
        {"punctuation as the row", "F5D,C3", 2, 3, "D,"},
        {"punctuation as the column", "F5.1", 2, 3, ".1"},
        {"a column letter well past H", "J1", 1, 1, "J1"},
        {"after a pass, positions still count every character", "PAF5PAx9", 4, 7, "x9"},
        {"an accented letter is one character", "F5\u00e95", 2, 3, "\u00e95"},
        {"a character the code page lacks is one character", "F5D6\u26035", 3, 5, "?5"},
        {"a character the code page lacks is read as \"?\"", "F5\u26031", 2, 3, "?1"},
        {"the first pair with no cell is the one reported", "F5D0C9", 2, 3, "D0"},
        {"the window's prompt is no move string", "Moves: (f5d6...)", 1, 1, "Mo"},
    };
    // A game that does not use F5, so a valid F5 written before a later pair is refused would show
    // up in the sheet.
    const SheetTexts game = SheetFromMoves("C4C3D3");
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.name);
        CellGrid ref(8, 8);
        WriteSheet(ref, game);
        const std::optional<RefusedPair> refused = EnterMoveString(c.text, ref);
        // Stops the test here, since the lines below read through the optional.
        ASSERT_TRUE(refused.has_value());
        EXPECT_EQ(refused->pairNumber, c.pairNumber);
        EXPECT_EQ(refused->position, c.position);
        EXPECT_EQ(refused->text, c.pair);
        EXPECT_EQ(ReadSheet(ref), game);
    }
}

TEST(EnterMoveString, TheRefusalMessageNamesThePairAndWhereItStands) {
    EXPECT_EQ(RefusalMessage({3, 5, "C9"}),
              "The move string was not entered: pair 3, \"C9\" at character 5, has no cell on "
              "the scoresheet.");
    EXPECT_EQ(RefusalMessage({1, 1, "I1"}),
              "The move string was not entered: pair 1, \"I1\" at character 1, has no cell on "
              "the scoresheet.");
}

TEST(EnterMoveString, ARefusedPassMarkInLowerCaseSaysHowAPassIsWritten) {
    // Each spelling but the capital one gets the extra sentence; other refused pairs, such as C9
    // above, get the plain message.
    for (const char* pair : {"pa", "Pa", "pA"}) {
        SCOPED_TRACE(pair);
        EXPECT_EQ(RefusalMessage({2, 3, pair}),
                  std::string("The move string was not entered: pair 2, \"") + pair +
                      "\" at character 3, has no cell on the "
                      "scoresheet. A pass is written PA, in capitals.");
    }
}

}  // namespace
}  // namespace velmo::test

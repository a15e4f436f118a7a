/*
 * Checks the bytes of the two save formats, Text and Isaac, against stored fixtures and against
 * drawings built here. The tests fill the form through WriteSheet, Verify, SetBoxes or single
 * cells and take the results from that same form. The Text file comes from the game the last
 * verification left in form.Game(), while the Isaac file takes the heading boxes and the cells as
 * they stand at the call, so the two can differ after an edit. Expected diagrams are drawn as
 * UTF-8 lines and go through Diagram before they are compared with the single-byte output.
 */
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <utility>
#include <vector>

#include "file_helpers.h"
#include "files/save_formats.h"
#include "save_fixture.h"
#include "sheets.h"
#include "text/number_text.h"

namespace velmo::test {
namespace {

// Nine frame characters and eight runs of four make 41 columns. The row lines have 42, because a
// blank follows their last bar.
const char* const kTop =
    "\u250c\u2500\u2500\u2500\u2500\u252c\u2500\u2500\u2500\u2500\u252c"
    "\u2500\u2500\u2500\u2500\u252c\u2500\u2500\u2500\u2500\u252c\u2500"
    "\u2500\u2500\u2500\u252c\u2500\u2500\u2500\u2500\u252c\u2500\u2500"
    "\u2500\u2500\u252c\u2500\u2500\u2500\u2500\u2510";
const char* const kSeparator =
    "\u251c\u2500\u2500\u2500\u2500\u253c\u2500\u2500\u2500\u2500"
    "\u253c\u2500\u2500\u2500\u2500\u253c\u2500\u2500\u2500\u2500"
    "\u253c\u2500\u2500\u2500\u2500\u253c\u2500\u2500\u2500\u2500"
    "\u253c\u2500\u2500\u2500\u2500\u253c\u2500\u2500\u2500\u2500"
    "\u2524";
const char* const kEmptyRow =
    "\u2502    \u2502    \u2502    \u2502    \u2502    \u2502    \u2502"
    "    \u2502    \u2502 ";
// D4 and E4 hold discs even on a blank sheet, O before X, and kRow5 has them the other way round.
// kEmptyRow can therefore not stand for row 4 or 5 in an expected diagram.
const char* const kRow4 =
    "\u2502    \u2502    \u2502    \u2502  O \u2502  X \u2502    \u2502"
    "    \u2502    \u2502 ";
const char* const kRow5 =
    "\u2502    \u2502    \u2502    \u2502  X \u2502  O \u2502    \u2502"
    "    \u2502    \u2502 ";

// The whole file: three heading lines, the top border, each row line with its separator.
std::string Isaac(const std::vector<std::string>& heading, const std::vector<std::string>& rows) {
    std::vector<std::string> lines = heading;
    lines.push_back(kTop);
    for (const std::string& row : rows) {
        lines.push_back(row);
        // The last row gets a separator too, so there is no closing border: eight rows under three
        // heading lines give 3 + 1 + 16 = 20 lines.
        lines.push_back(kSeparator);
    }
    return Diagram(lines);
}

// A row line drawn with "|" for the bar.
std::string Row(std::string drawn) {
    std::string line;
    // The bar takes three bytes in UTF-8, so the line is built up piece by piece instead of
    // changing characters in place.
    for (char c : drawn) line += c == '|' ? std::string("\u2502") : std::string(1, c);
    return line;
}

using Formats = SaveFixture;

// The Text file of what the form's last verification found, as Save as writes it.
std::string TextFileOf(Form& form) {
    // Element 0 is left out, so the file starts with the square at index 1. Moves must hold at
    // least one element, as subspan(1) of an empty span is undefined.
    return TextFileBytes(std::span<const Square>(form.Game().Moves).subspan(1));
}

// Reads the boxes at the moment of the call, so a test has to call SetBoxes first.
IsaacHeading Heading(Form& form) {
    return {form.txtTournament().Text(), form.txtBlack().Text(), form.txtWhite().Text()};
}

// Without moves the Text file is a bare line end. The diagram is compared with the fixture and
// with Isaac(), which ties the drawing helper the later tests rely on to a stored file.
TEST_F(Formats, TheEmptySheet) {
    EXPECT_EQ(TextFileOf(form), "\r\n");
    const CodePageText isaac = IsaacFileBytes(Heading(form), ReadSheet(form.Ref()));
    EXPECT_EQ(isaac.bytes, Fixture("empty-isaac.txt"));
    EXPECT_EQ(isaac.bytes, Isaac({kTournamentInitial, kBlackInitial, kWhiteInitial},
                                 {kEmptyRow, kEmptyRow, kEmptyRow, kRow4, kRow5, kEmptyRow,
                                  kEmptyRow, kEmptyRow}));
    EXPECT_FALSE(isaac.replaced);
}

TEST_F(Formats, TheFrameIsMadeOfSingleBytes) {
    const std::string bytes = IsaacFileBytes(Heading(form), ReadSheet(form.Ref())).bytes;
    const std::string top =
        "\xDA\xC4\xC4\xC4\xC4\xC2\xC4\xC4\xC4\xC4\xC2\xC4\xC4\xC4\xC4\xC2"
        "\xC4\xC4\xC4\xC4\xC2\xC4\xC4\xC4\xC4\xC2\xC4\xC4\xC4\xC4\xC2\xC4"
        "\xC4\xC4\xC4\xC2\xC4\xC4\xC4\xC4\xBF\r\n";
    const std::string row4 =
        "\xB3    \xB3    \xB3    \xB3  O \xB3  X \xB3    \xB3    \xB3    \xB3 \r\n";
    // Guards the literals themselves: 41 or 42 columns at one byte each, and two bytes of line
    // end.
    ASSERT_EQ(top.size(), 41u + 2u);
    ASSERT_EQ(row4.size(), 42u + 2u);
    EXPECT_NE(bytes.find(top), std::string::npos);
    EXPECT_NE(bytes.find(row4), std::string::npos);
    // Three line ends (6), the initial heading texts (35 + 12 + 12), the top border (43) and eight
    // rows with their separators (87 each) come to 804 bytes.
    EXPECT_EQ(bytes.size(), 3 * 2 + 35 + 12 + 12 + 41 + 2 + 8 * (42 + 2 + 41 + 2));
}

TEST_F(Formats, ARealGame) {
    const TournamentGame game = FirstGame();
    ASSERT_FALSE(game.moves.empty());
    SetBoxes(game.event, game.black, game.white);
    Verify(SheetFromMoves(game.moves));
    EXPECT_EQ(TextFileOf(form), Fixture("game-text.txt"));
    EXPECT_EQ(IsaacFileBytes(Heading(form), ReadSheet(form.Ref())).bytes,
              Fixture("game-isaac.txt"));
}

// Every move 1 to 60 that the sheet numbers, in order, after the first game's verification.
std::string MovesOf(const std::string& moves, const std::vector<int>& numbers) {
    std::string out;
    // Move n takes the two characters from 2 * (n - 1): move 31 starts at 60.
    for (int n : numbers) out += moves.substr(static_cast<std::size_t>(2 * (n - 1)), 2);
    return out;
}

// Both ends are included, so Numbers(32, 60) gives 29 numbers. The result is empty when from is
// greater than to.
std::vector<int> Numbers(int from, int to) {
    std::vector<int> numbers;
    for (int n = from; n <= to; ++n) numbers.push_back(n);
    return numbers;
}

TEST_F(Formats, AGapClosesUpWithoutTrace) {
    const std::string moves = FirstGame().moves;
    ASSERT_EQ(moves.size(), 120u);
    SheetTexts sheet = SheetFromMoves(moves);
    for (std::string& cell : sheet) {
        // Clearing 31 leaves moves 32 to 60 on the sheet behind a gap, and verification stops at
        // 30.
        if (cell == "31") cell = "  ";
    }
    Verify(sheet);
    ASSERT_EQ(form.Game().LastValidMove, 30);
    std::vector<int> numbers = Numbers(1, 30);
    for (int n : Numbers(32, 60)) numbers.push_back(n);
    const std::string text = TextFileOf(form);
    EXPECT_EQ(text, MovesOf(moves, numbers) + "\r\n");
    // 59 moves of two characters and the line end: the missing move leaves neither a blank nor a
    // marker.
    EXPECT_EQ(text.size(), 118u + 2u);
}

TEST_F(Formats, MovesBehindAnIllegalMoveAreWrittenToo) {
    const std::string moves = FirstGame().moves;
    // Move 20 swaps squares with move 60, where it cannot be played.
    SheetTexts sheet = SheetFromMoves(moves);
    for (std::string& cell : sheet) {
        if (cell == "20") {
            // The else matters: a cell just changed to 60 must not be changed back in the same
            // pass.
            cell = "60";
        } else if (cell == "60") {
            cell = "20";
        }
    }
    Verify(sheet);
    ASSERT_EQ(form.Game().LastValidMove, 19);
    // The sequence box stops at the last valid move, 19 moves or 38 characters, while the Text
    // file goes on to number 60.
    EXPECT_EQ(form.strSequenza().Text(), moves.substr(0, 38));
    std::vector<int> numbers = Numbers(1, 19);
    numbers.push_back(60);
    for (int n : Numbers(21, 59)) numbers.push_back(n);
    numbers.push_back(20);
    EXPECT_EQ(TextFileOf(form), MovesOf(moves, numbers) + "\r\n");
}

TEST_F(Formats, ARenumberedCellKeepsItsTwoCharacterField) {
    // Renumbering writes " 13", " 7" and "-1"; typed texts are "05" and "5 ".
    WriteSheet(form.Ref(),
               SheetFromRows({"_13 .. 05 _7 5_", "", "", "", "", "", "", ".. .. .. -1"}));
    // A cell is drawn as a blank, two characters and a blank. " 13" drops its leading blank to
    // fit, while " 7" and "5 " fit already and keep theirs, so the digit stands on the right or on
    // the left.
    EXPECT_EQ(
        IsaacFileBytes(Heading(form), ReadSheet(form.Ref())).bytes,
        Isaac({kTournamentInitial, kBlackInitial, kWhiteInitial},
              {Row("| 13 |    | 05 |  7 | 5  |    |    |    | "), kEmptyRow, kEmptyRow, kRow4,
               kRow5, kEmptyRow, kEmptyRow, Row("|    |    |    | -1 |    |    |    |    | ")}));
}

TEST_F(Formats, ARenumberedGameGivesTheSameDiagramAsTheTypedOne) {
    // Every number from 10 up written as renumbering writes it, " 10" to " 60".
    const TournamentGame game = FirstGame();
    SetBoxes(game.event, game.black, game.white);
    SheetTexts sheet = SheetFromMoves(game.moves);
    for (std::string& cell : sheet) {
        // Numbers below 10 keep their typed text. From 10 up the added blank makes three
        // characters, such as " 31", which the field brings back to "31", so the fixture of the
        // typed game still matches.
        if (NumberValue(cell) >= 10) cell = SignedNumberText(NumberValue(cell));
    }
    WriteSheet(form.Ref(), sheet);
    EXPECT_EQ(IsaacFileBytes(Heading(form), ReadSheet(form.Ref())).bytes,
              Fixture("game-isaac.txt"));
}

// Nothing is cut to keep the columns straight: the first three cells take 6, 5 and 6 columns
// instead of 4, so this row grows from 42 to 47.
TEST_F(Formats, ATextOfThreeDigitsOrMoreIsWrittenAsItStands) {
    WriteSheet(form.Ref(), SheetFromRows({}));
    form.Ref().SetTextArray(0, " 100");
    form.Ref().SetTextArray(1, "-10");
    form.Ref().SetTextArray(2, "1234");
    EXPECT_EQ(IsaacFileBytes(Heading(form), ReadSheet(form.Ref())).bytes,
              Isaac({kTournamentInitial, kBlackInitial, kWhiteInitial},
                    {Row("|  100 | -10 | 1234 |    |    |    |    |    | "), kEmptyRow, kEmptyRow,
                     kRow4, kRow5, kEmptyRow, kEmptyRow, kEmptyRow}));
}

// A run of control characters becomes one blank, at the ends too: CR LF gives one, and so do 0x7F
// and U+0085 together. A line break let through would push the diagram down.
TEST_F(Formats, HeadingLinesNeverBreak) {
    SetBoxes("Round\n1", "Carl\r\nDe", "\tAnna\x7F\u0085Berg\r\n");
    const std::string bytes = IsaacFileBytes(Heading(form), ReadSheet(form.Ref())).bytes;
    EXPECT_EQ(bytes, Isaac({"Round 1", "Carl De", " Anna Berg "},
                           {kEmptyRow, kEmptyRow, kEmptyRow, kRow4, kRow5, kEmptyRow, kEmptyRow,
                            kEmptyRow}));
    // Blanks that stand in for control characters do not count as replaced characters.
    EXPECT_FALSE(IsaacFileBytes(Heading(form), ReadSheet(form.Ref())).replaced);
}

TEST_F(Formats, CentreSquaresShowTheStartingDiscsWhateverTheyHold) {
    // D4 and E4 hold 05 and 12, D5 and E5 hold 7 and 60, yet the discs are drawn. Their neighbours
    // C4 and F5 show their numbers as usual.
    WriteSheet(form.Ref(), SheetFromRows({"", "", "", ".. .. 03 05 12", ".. .. .. _7 60 01"}));
    EXPECT_EQ(
        IsaacFileBytes(Heading(form), ReadSheet(form.Ref())).bytes,
        Isaac(
            {kTournamentInitial, kBlackInitial, kWhiteInitial},
            {kEmptyRow, kEmptyRow, kEmptyRow, Row("|    |    | 03 |  O |  X |    |    |    | "),
             Row("|    |    |    |  X |  O | 01 |    |    | "), kEmptyRow, kEmptyRow, kEmptyRow}));
}

TEST_F(Formats, EditsAfterTheLastVerificationShowInTheDiagramOnly) {
    Verify(SheetFromMoves("F5D6C3"));
    // Cells count from 0 along the rows, so C3 is 2 * 8 + 2 = 18.
    form.Ref().SetTextArray(18, "  ");  // C3 cleared
    form.Ref().SetTextArray(19, "04");  // D3 typed
    // The Text file still has C3 and lacks D3, because no verification followed the edits.
    EXPECT_EQ(TextFileOf(form), "F5D6C3\r\n");
    EXPECT_EQ(IsaacFileBytes(Heading(form), ReadSheet(form.Ref())).bytes,
              Isaac({kTournamentInitial, kBlackInitial, kWhiteInitial},
                    {kEmptyRow, kEmptyRow, Row("|    |    |    | 04 |    |    |    |    | "), kRow4,
                     Row("|    |    |    |  X |  O | 01 |    |    | "),
                     Row("|    |    |    | 02 |    |    |    |    | "), kEmptyRow, kEmptyRow}));
}

TEST_F(Formats, AccentedNamesAreSingleBytesOfTheCodePage) {
    SetBoxes("Coupe d'\u00e9t\u00e9", "J\u00fcrgen M\u00fcller", "Hans Gro\u00df");
    const CodePageText isaac = IsaacFileBytes(Heading(form), ReadSheet(form.Ref()));
    // The three lines take 13 + 15 + 11 = 39 bytes with their line ends. In UTF-8 each letter
    // outside ASCII would add one.
    EXPECT_EQ(isaac.bytes.substr(0, 39),
              "Coupe d'\xE9t\xE9\r\nJ\xFCrgen M\xFCller\r\nHans Gro\xDF\r\n");
    // The initial heading fills the first 65 bytes of the fixture, so what follows them is the
    // diagram alone.
    EXPECT_EQ(isaac.bytes.substr(39), Fixture("empty-isaac.txt").substr(3 * 2 + 35 + 12 + 12));
    EXPECT_FALSE(isaac.replaced);
}

TEST_F(Formats, ACharacterOutsideTheCodePageIsWrittenAsAQuestionMark) {
    SetBoxes("Cup \u2603", "\u014cno", "Kim");
    form.Ref().SetTextArray(0, "\u2460 ");  // no keyboard puts it there, but a cell is text
    const CodePageText isaac = IsaacFileBytes(Heading(form), ReadSheet(form.Ref()));
    // One character gives one question mark, whatever its length in UTF-8, so the columns of the
    // frame hold in the cell below as well.
    EXPECT_EQ(isaac.bytes.substr(0, 17), "Cup ?\r\n?no\r\nKim\r\n");
    EXPECT_NE(isaac.bytes.find("\xB3 ?  \xB3"), std::string::npos);
    EXPECT_TRUE(isaac.replaced);
}

}  // namespace
}  // namespace velmo::test

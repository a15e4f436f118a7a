/*
 * Feeds short move list texts to the reader and checks the games, the problems and their
 * positions. Most tests go through ReadAs with the format given, so they test the reading of lines
 * and not the choice of format. Two tests also send games through WriteMoveList and compare the
 * text exactly, which ties the reader and the writer to the same columns. Lines, columns and game
 * numbers count from 1, and a line that fails costs only its own game.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "records/writer.h"
#include "records_helpers.h"
#include "sheets.h"

namespace velmo::test {
namespace {

using records::Format;

// The first game of the 2024 list: White has no move before move 56, so Black plays it.
const std::string kWithPass = kSampleGame;

TEST(MoveList, ReadsMovesAsUsersWriteThem) {
    const struct {
        const char* line;
        const char* moves;
    } cases[] = {
        {"F5D6C3", "F5D6C3"},       {"f5 d6 c3", "F5D6C3"},
        {"f5,d6, C3", "F5D6C3"},    {"1. F5 f4 2. F3 g4", "F5F4F3G4"},
        {"1.F5 f4 2.F3", "F5F4F3"}, {"1 F5 f4 2 F3", "F5F4F3"},
        {"1... F5", "F5"},          {"", ""},
    };
    for (const auto& c : cases) {
        // A result field is added to each line, so the empty case still makes a game, one with a
        // result and no moves. Move numbers, dots, commas, blanks and small letters must leave no
        // trace in the moves.
        const ReadAll all = ReadAs(Format::MoveList, std::string(c.line) + "\t33-31\n");
        ASSERT_EQ(all.games.size(), 1U) << c.line << "\n" << Describe(all.problems);
        EXPECT_EQ(MoveString(all.games[0]), c.moves) << c.line;
    }
}

// The replay decides where a side really has to pass; a mark anywhere else is an error.
TEST(MoveList, TakesPassMarksOnlyWhereTheSideHasNoMove) {
    // Each move takes two characters, so 110 characters are the first 55 moves and the mark lands
    // just before move 56, where White has no move.
    const std::string before = kWithPass.substr(0, 2 * 55);
    const std::string after = kWithPass.substr(2 * 55);
    for (const char* mark : {"PA", "ps", "--", "pa"}) {
        const ReadAll all = ReadAs(Format::MoveList, before + mark + after + "\n");
        ASSERT_EQ(all.games.size(), 1U) << mark << "\n" << Describe(all.problems);
        // The mark is checked and then dropped: the moves are the same as in the text without it.
        EXPECT_EQ(MoveString(all.games[0]), kWithPass);
    }
    const ReadAll early = ReadAs(Format::MoveList, "F5 PA D6\n");
    ASSERT_EQ(early.problems.size(), 1U);
    EXPECT_EQ(early.problems[0].line, 1);
    // "F5 " takes three columns, so the mark starts at column 4. It is White's turn after F5, and
    // White can move, so the whole game is given up and not just the mark.
    EXPECT_EQ(early.problems[0].column, 4);
    EXPECT_EQ(early.problems[0].message, "a pass is marked but White has a move there");
    EXPECT_TRUE(early.games.empty());
}

TEST(MoveList, ReportsTheLineAndColumnOfWhatCannotBeReadAndReadsTheRest) {
    // The column is where the part that cannot be read begins. In "F5 D63" the move D6 is taken
    // first, which leaves the 3 at column 6. 40-40 has the right form but adds up to 80 discs on a
    // board of 64 squares. A character outside ASCII is reported by its first byte.
    const struct {
        const char* line;
        int column;
        const char* message;
    } cases[] = {
        {"F5 D6 X3", 7, "not a move: \"X3\""},
        {"F5D9", 3, "not a move: \"D9\""},
        {"F5 D63", 6, "not a move: \"3\""},
        {"12F5", 1, "a move number must be followed by a dot or a blank: \"12F5\""},
        {"F5\t33:31", 4, "the result \"33:31\" is not black-white discs, such as 33-31"},
        {"F5\t40-40", 4, "the result \"40-40\" is not black-white discs, such as 33-31"},
        {"F5 \xC3\xA9", 4, "not a move: the byte 0xC3"},
    };
    for (const auto& c : cases) {
        const std::string input =
            "moves\tresult\tevent\tblack\twhite\nF5\t64-0\nD3\n" + std::string(c.line) + "\nC4\n";
        const ReadAll all = ReadAs(Format::MoveList, input);
        ASSERT_EQ(all.problems.size(), 1U) << c.line;
        EXPECT_EQ(all.problems[0].line, 4) << c.line;
        EXPECT_EQ(all.problems[0].column, c.column) << c.line;
        EXPECT_EQ(all.problems[0].game, 3) << c.line;
        EXPECT_EQ(all.problems[0].message, c.message) << c.line;
        ASSERT_EQ(all.games.size(), 3U) << c.line;
        EXPECT_EQ(all.games[2].line, 5);
        // The failed game keeps its number: C4 is the third game read but still has index 4.
        EXPECT_EQ(all.games[2].index, 4);
    }
}

TEST(MoveList, ReadsTheFieldsOfTheListAndWritesThemBack) {
    const std::string input =
        "moves\tresult\tevent\tblack\twhite\r\n"
        "F5D6\t33-31\tCampionati Italiani - 2025\tRossi Ñandú\tBianchi\r\n"
        "\r\n"
        "F5\t\t\t\t\n"
        "F5F6\t 20 - 44 \n";
    const ReadAll all = ReadAs(Format::MoveList, input);
    ASSERT_TRUE(all.problems.empty()) << Describe(all.problems);
    ASSERT_EQ(all.games.size(), 3U);
    EXPECT_EQ(all.games[0].result, (DiscCount{33, 31}));
    EXPECT_EQ(all.games[0].event, "Campionati Italiani - 2025");
    EXPECT_EQ(all.games[0].black, "Rossi Ñandú");
    EXPECT_EQ(all.games[0].white, "Bianchi");
    EXPECT_EQ(all.games[0].line, 2);
    EXPECT_FALSE(all.games[1].result.has_value());
    EXPECT_EQ(all.games[1].line, 4);
    EXPECT_EQ(all.games[2].result, (DiscCount{20, 44}));
    std::ostringstream out;
    records::WriteMoveList(all.games, out);
    // Writing does not copy the input's form: line ends become a plain newline, the blank line is
    // gone, " 20 - 44 " becomes 20-44, and missing fields are filled up to five columns.
    EXPECT_EQ(out.str(),
              "moves\tresult\tevent\tblack\twhite\n"
              "F5D6\t33-31\tCampionati Italiani - 2025\tRossi Ñandú\tBianchi\n"
              "F5\t\t\t\t\n"
              "F5F6\t20-44\t\t\t\n");
}

// The header keeps its five columns; a game's date is a sixth field that only dated games have.
TEST(MoveList, WritesTheDateAsASixthFieldAndReadsItBack) {
    // A date is written as it stands, and the year is used only when the date is empty. So a game
    // with just the year 2025 comes back with the date "2025". With neither, no sixth field is
    // written. When reading, the year is taken from the date, and a date of question marks gives
    // 0.
    const struct {
        const char* date;
        int year;
        const char* line;
        const char* dateRead;
    } cases[] = {
        {"1999-10-22", 1999, "F5\t\t\t\t\t1999-10-22\n", "1999-10-22"},
        {"2003.12.15_13:24:03.MST", 2003, "F5\t\t\t\t\t2003.12.15_13:24:03.MST\n",
         "2003.12.15_13:24:03.MST"},
        {"", 2025, "F5\t\t\t\t\t2025\n", "2025"},
        {"????.??.??", 0, "F5\t\t\t\t\t????.??.??\n", "????.??.??"},
        {"", 0, "F5\t\t\t\t\n", ""},
    };
    for (const auto& c : cases) {
        records::GameRecord game;
        game.moves = {*Square::FromName("F5")};
        game.date = c.date;
        game.year = c.year;
        std::ostringstream out;
        records::WriteMoveList(std::vector{game}, out);
        const std::string written = "moves\tresult\tevent\tblack\twhite\n" + std::string(c.line);
        EXPECT_EQ(out.str(), written);
        // The header names five columns while a dated line has six fields, and the text must still
        // be recognised as a move list.
        EXPECT_EQ(records::DetectFormat(written), Format::MoveList) << c.line;
        const ReadAll all = ReadAs(Format::MoveList, written);
        ASSERT_EQ(all.games.size(), 1U) << Describe(all.problems);
        EXPECT_EQ(all.games[0].date, c.dateRead) << c.line;
        EXPECT_EQ(all.games[0].year, c.year) << c.line;
    }
    // Fields after the date are no part of the list.
    const ReadAll more = ReadAs(Format::MoveList, "F5\t\tE\tB\tW\t1987\tround 3\n");
    // "round 3" is the seventh field: it is passed over, and the game is kept with its date.
    ASSERT_EQ(more.games.size(), 1U);
    EXPECT_EQ(more.games[0].date, "1987");
    EXPECT_EQ(more.games[0].white, "W");
}

TEST(MoveList, SkipsTheHeaderLineAfterAByteOrderMark) {
    // The three bytes are the UTF-8 byte order mark. If they stayed, the first word would not be
    // "moves" and the header would be read as a game.
    const ReadAll all = ReadAs(Format::MoveList, "\xEF\xBB\xBFmoves\tresult\nF5D6\t33-31\n");
    EXPECT_TRUE(all.problems.empty()) << Describe(all.problems);
    ASSERT_EQ(all.games.size(), 1U);
    EXPECT_EQ(all.games[0].line, 2);
}

TEST(MoveList, ReadsOlderFilesInWindows1252AsUtf8) {
    // FC, E9 and E0 are ü, é and à in Windows-1252. As they stand here they are not valid UTF-8,
    // which is how such a text can be told apart. The names come out as UTF-8.
    const ReadAll all = ReadAs(Format::MoveList, "F5\t\tOpen\tM\xFCller\tD\xE9j\xE0\n");
    ASSERT_EQ(all.games.size(), 1U);
    EXPECT_EQ(all.games[0].black, "Müller");
    EXPECT_EQ(all.games[0].white, "Déjà");
}

TEST(MoveList, ReportsALineTooLongToHoldAndGoesOn) {
    const std::string input = "F5\n" + std::string(200000, 'x') + "\nD3\n";
    const ReadAll all = ReadAs(Format::MoveList, input);
    ASSERT_EQ(all.problems.size(), 1U);
    EXPECT_EQ(all.problems[0].line, 2);
    EXPECT_NE(all.problems[0].message.find("longer than"), std::string::npos);
    ASSERT_EQ(all.games.size(), 2U);
    EXPECT_EQ(all.games[1].line, 3);
}

}  // namespace
}  // namespace velmo::test

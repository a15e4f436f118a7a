// The field's files as they come: dates in every form, line ends of every system, games among
// text, files that are no games said in the right words.
#include <gtest/gtest.h>

#include <sstream>

#include "file_helpers.h"
#include "records/writer.h"
#include "records_helpers.h"

namespace velmo::test {
namespace {

using records::Format;

// Ten moves of two characters each.
const std::string kGame = "F5D6C3D3C4F4F6G5E6F7";

// Eight digits are read as year, month and day, so 19990605 gives 1999; the longer numbers here
// are seconds, so 940606712 gives 1999 too. A two-digit year, a year of zeros and a number inside
// other text give no year.
TEST(Dates, TheYearComesFromADateInEveryFormFilesWriteIt) {
    const struct {
        const char* date;
        std::optional<int> year;
    } cases[] = {
        {"1999", 1999},
        {"1999-06-05", 1999},
        {"2003.12.15_13:24:03.MST", 2003},
        {"05/06/1999", 1999},
        {"5.6.1987", 1987},
        {"19990605", 1999},
        // Seconds since 1970, as the game servers write them.
        {"940606712", 1999},
        {"1700000000", 2023},
        {"  940606712.25 ", 1999},
        {"", std::nullopt},
        {"?", std::nullopt},
        {"99", std::nullopt},
        {"0000", std::nullopt},
        {"round 12345", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(records::YearOfDate(c.date), c.year) << c.date;
    // 940606712 seconds are 10886 whole days and a part of the next. 1999 begins at day 10592, and
    // 294 days later is 22 October.
    EXPECT_EQ(records::DateOfSeconds("940606712"), "1999-10-22");
    // Leading zeros do not matter, but four digits are too few for seconds: "1999" is left to be
    // read as a year.
    EXPECT_EQ(records::DateOfSeconds("0000000000"), "1970-01-01");
    EXPECT_EQ(records::DateOfSeconds("1999"), std::nullopt);
}

TEST(Dates, EveryReaderPutsTheYearOnTheGame) {
    // Keeps the 16 bytes of the header and one game record of 68 bytes.
    std::string wtb = test::ReadBytes(DataPath("wthor/WTH_2025.wtb")).substr(0, 16 + 68);
    // Bytes 4 to 7 hold the number of games, lowest byte first. They are set to 1 to match the
    // single record kept; otherwise the header would promise the games that were cut off.
    wtb[4] = 1;
    wtb[5] = wtb[6] = wtb[7] = 0;
    const struct {
        Format format;
        std::string input;
        // 0 stands for a game without a date.
        int year;
        std::string date;
    } cases[] = {
        {Format::Wthor, wtb, 2025, "2025"},
        {Format::Ggf, "(;GM[Othello]DT[940606712]B[F5];)", 1999, "1999-10-22"},
        {Format::Ggf, "(;GM[Othello]DT[2003.12.15_13:24:03.MST]B[F5];)", 2003,
         "2003.12.15_13:24:03.MST"},
        {Format::Ggf, "(;GM[Othello]DT[1987]B[F5];)", 1987, "1987"},
        {Format::Ggf, "(;GM[Othello]B[F5];)", 0, ""},
        {Format::Pgn, "[Date \"1994.06.05\"]\n\n1. F5 *\n", 1994, "1994.06.05"},
        {Format::Csv, "id,date,game_moves\n7,2021-03-04,f5d6\n", 2021, "2021-03-04"},
    };
    for (const auto& c : cases) {
        const ReadAll all = ReadAs(c.format, c.input);
        ASSERT_EQ(all.games.size(), 1U) << c.input << Describe(all.problems);
        EXPECT_EQ(all.games[0].year, c.year) << c.input;
        EXPECT_EQ(all.games[0].date, c.date) << c.input;
    }
}

TEST(LineEnds, ALoneCrEndsALineAsLfAndCrLfDo) {
    for (const char* end : {"\n", "\r\n", "\r"}) {
        const std::string list = std::string("moves\tresult") + end + kGame + "\t" + end + "F5D6" +
                                 end + end + "F5F6\t\tEvent\tB\tW" + end;
        const ReadAll all = ReadAs(Format::MoveList, list);
        ASSERT_EQ(all.games.size(), 3U) << Describe(all.problems);
        EXPECT_EQ(MoveString(all.games[1]), "F5D6");
        EXPECT_EQ(all.games[1].line, 3);
        EXPECT_EQ(all.games[2].line, 5);
        EXPECT_EQ(all.games[2].black, "B");
        // Without a header the games are still apart, no game in a name.
        const ReadAll bare = ReadAs(Format::MoveList, std::string("F5D6\t\tEv") + end + "F5F6");
        ASSERT_EQ(bare.games.size(), 2U);
        // A reader that missed the lone CR would take "F5F6" into the event's name and find one
        // game instead of two.
        EXPECT_EQ(bare.games[0].event, "Ev");
    }
    // A CR LF split between two chunks of the reader is one line end.
    std::string longList;
    while (longList.size() < 64 * 1024 - 1) longList += "F5D6\t\t\t\t\n";
    // At 65535 bytes the CR added next is the last byte of the first 64 KiB and its LF the first
    // byte after them. The cut leaves the last row as "F5D6" and two tabs, which is still a good
    // row.
    longList.resize(64 * 1024 - 1);
    longList += "\r\nF5F6\r\n";
    const ReadAll chunked = ReadAs(Format::MoveList, longList);
    EXPECT_TRUE(chunked.problems.empty()) << Describe(chunked.problems);
    EXPECT_EQ(MoveString(chunked.games.back()), "F5F6");
    // GGF counts lines the same way.
    const ReadAll ggf = ReadAs(Format::Ggf, "(;GM[Othello]B[F5];)\r\r(;GM[Othello]B[Z9];)");
    ASSERT_EQ(ggf.problems.size(), 1U);
    EXPECT_EQ(ggf.problems[0].line, 3);
}

TEST(Ggf, AGameCutInsideAValueIsReportedAndTheNextGameRead) {
    // The first PB value is never closed. Read on to the next "]", it would swallow the start of
    // the second game, so an unescaped "(;" inside a value has to end the broken game.
    const std::string input = "(;GM[Othello]PB[cut sho\n(;GM[Othello]PB[next]B[F5];)\n";
    const ReadAll all = ReadAs(Format::Ggf, input);
    ASSERT_EQ(all.games.size(), 1U);
    EXPECT_EQ(all.games[0].black, "next");
    EXPECT_EQ(all.games[0].line, 2);
    ASSERT_EQ(all.problems.size(), 1U);
    EXPECT_EQ(all.problems[0].message,
              "the game starting here ends inside the value of PB, before the next game");
    EXPECT_EQ(all.problems[0].line, 1);
    EXPECT_EQ(all.problems[0].column, 1);
    // The broken game takes number 1 although it is not among the games read.
    EXPECT_EQ(all.problems[0].game, 1);
    // A value that holds "(;" is written escaped and reads back whole.
    records::GameRecord game;
    game.event = "a (;odd) event";
    // The moves are borrowed from the game read above, so that the written game has one to play.
    game.moves = all.games[0].moves;
    std::ostringstream out;
    records::WriteGgfGame(game, out);
    const ReadAll again = ReadAs(Format::Ggf, out.str());
    ASSERT_EQ(again.games.size(), 1U) << out.str() << Describe(again.problems);
    EXPECT_EQ(again.games[0].event, "a (;odd) event");
}

TEST(Ggf, GamesAreFoundWhereverTheyStand) {
    const std::string game = "(;GM[Othello]PB[b]B[F5]W[F6];)";
    const std::string cases[] = {
        // Game-server match lines: a number, then one game or two.
        "1 " + game + "\n2 " + game + game + "\n",
        "Games of the night, as the server gave them:\n\n" + game + "\nsome text " + game +
            "\n-- end --\n" + game,
    };
    for (const std::string& input : cases) {
        const ReadAll all = ReadAs(Format::Ggf, input);
        EXPECT_TRUE(all.problems.empty()) << Describe(all.problems);
        EXPECT_EQ(all.games.size(), 3U);
        // ReadAs was told the format; here it must be detected, although each input opens with a
        // number or with prose.
        TempFolder folder;
        WriteBytes(folder / "games.txt", input);
        const ReadAll file = ReadFile(folder / "games.txt");
        EXPECT_EQ(file.outcome.format, Format::Ggf) << file.outcome.error;
        EXPECT_EQ(file.games.size(), 3U);
    }
}

TEST(Detect, FilesThatAreNoGamesAreNamedForWhatTheyAre) {
    // A string filled with zeros, 4096 bytes long.
    std::string zeros(4096, '\0');
    std::string utf16;
    // Each ASCII character is followed by a zero byte, which is UTF-16 with the low byte first.
    // The braces matter: with parentheses, `std::string(c, '\0')` would be a run of `c` NUL bytes.
    for (char c : std::string("F5D6C3\n")) utf16 += std::string{c, '\0'};
    const std::string prefix =
        " is not a game file of any format read here (WTHOR, GGF, PGN, CSV, "
        "move list, Text, Isaac): ";
    const struct {
        std::string bytes;
        std::string why;
    } cases[] = {
        {zeros, "it holds a NUL byte at byte 0 (line 1, column 1), which no text of games holds"},
        {std::string("F5D6\nF5F6\nF5\0D6\n", 15),
         "it holds a NUL byte at byte 12 (line 3, column 3), which no "
         "text of games holds"},
        {"\xFF\xFE" + utf16, "it is UTF-16 text; save it as UTF-8 to read it"},
        {utf16, "it is UTF-16 text; save it as UTF-8 to read it"},
        {"(;FF[4]GM[2]SZ[8]PB[a];B[fe];)",
         "it is SGF, which is not read; GGF games, "
         "(;GM[Othello]…;), are"},
        {"Dear director,\nhere are the games.\nF5D6\nRegards\n",
         "most of its lines are no games, such as line 1, \"Dear\""},
    };
    TempFolder folder;
    for (const auto& c : cases) {
        WriteBytes(folder / "input", c.bytes);
        const ReadAll all = ReadFile(folder / "input");
        EXPECT_FALSE(all.outcome.ok);
        EXPECT_EQ(all.outcome.error, folder / "input" + prefix + c.why);
    }
    // Text with a few broken lines among games is still a move list.
    WriteBytes(folder / "input", "F5D6\nnot a game\nF5F6\nF5D6C3\n");
    // Three lines of four are games here, against one of four in the letter above.
    EXPECT_EQ(ReadFile(folder / "input").outcome.format, Format::MoveList);
    // An SGF game met among GGF games is named as such.
    const ReadAll sgf = ReadAs(Format::Ggf, "(;GM[2]B[fe];)");
    // Inside GGF input an SGF game is a problem of that game; a file that is SGF from its start
    // fails as a whole, as in the table above.
    ASSERT_EQ(sgf.problems.size(), 1U);
    EXPECT_EQ(sgf.problems[0].message, "not supported: an SGF game (GM[2]); SGF is not read");
}

TEST(Wthor, AHeaderThatNamesNoGamesOfEightByEightIsNoWthorFile) {
    const std::string wtb = test::ReadBytes(DataPath("wthor/WTH_2025.wtb")).substr(0, 16 + 68 * 3);
    TempFolder folder;
    const struct {
        // The offset in the header of the one byte changed: 12 holds the board's size, 13 tells
        // solitaire positions from games.
        std::size_t at;
        char value;
        std::string error;
    } cases[] = {
        {12, 10, "not supported: a WTHOR file of a 10 × 10 board; only 8 × 8 games are read"},
        {13, 1, "not supported: a WTHOR file of solitaire positions, not of games"},
    };
    for (const auto& c : cases) {
        std::string bytes = wtb;
        bytes[c.at] = c.value;
        WriteBytes(folder / "WTH_2025.wtb", bytes);
        const ReadAll all = ReadFile(folder / "WTH_2025.wtb");
        EXPECT_FALSE(all.outcome.ok);
        EXPECT_EQ(all.outcome.error, folder / "WTH_2025.wtb: " + c.error);
        EXPECT_TRUE(all.games.empty());
        // Read from a stream, the same message is a problem and carries no path; ReadFile puts the
        // path in front and fails.
        EXPECT_EQ(ReadAs(Format::Wthor, bytes).problems.at(0).message, c.error);
    }
    // A header of zeros, or one whose year no games file holds, is no WTHOR header.
    for (unsigned year : {0U, 1U, 1949U, 2201U, 65535U}) {
        std::string bytes = wtb;
        // The year is two bytes, lowest first: 1949 is 0x079D, so byte 10 becomes 0x9D and byte 11
        // becomes 0x07. The rest of the header stays as it was, so the year alone rules the file
        // out.
        bytes[10] = static_cast<char>(year & 0xFF);
        bytes[11] = static_cast<char>(year >> 8);
        EXPECT_EQ(records::DetectFormat(bytes, bytes.size()), std::nullopt) << year;
        const ReadAll all = ReadAs(Format::Wthor, bytes);
        EXPECT_TRUE(all.games.empty());
        ASSERT_EQ(all.problems.size(), 1U);
        EXPECT_EQ(all.problems[0].message,
                  "the header names the year " + std::to_string(year) +
                      ", which no WTHOR games file holds: not a WTHOR games file");
    }
    // 6816 bytes are just the length of a header and 100 records, so the length alone would not
    // give the zeros away.
    const std::string zeros(16 + 68 * 100, '\0');
    EXPECT_EQ(records::DetectFormat(zeros, zeros.size()), std::nullopt);
}

}  // namespace
}  // namespace velmo::test

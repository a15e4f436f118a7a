// Broken files: a clear message that says where, and every game that can be read still read.
#include <gtest/gtest.h>

#include <sstream>

#include "file_helpers.h"
#include "records_helpers.h"

namespace velmo::test {
namespace {

using records::Format;

// Reads the whole sample file afresh on each call, so a test can cut and patch its own copy. The
// cuts below rely on the layout: a 16-byte header, then 68 bytes a game, of which the first 8 come
// before the 60 move bytes.
std::string Wtb() { return test::ReadBytes(DataPath("wthor/WTH_2025.wtb")); }

// Overwrites four bytes in place, lowest byte first whatever the host's byte order: 2010, which is
// 0x7DA, becomes DA 07 00 00. The string must already reach at least to at + 4, since nothing here
// grows it.
void SetU32(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (int k = 0; k < 4; ++k)
        bytes[at + static_cast<std::size_t>(k)] = static_cast<char>((value >> (8 * k)) & 0xFF);
}

// Cuts the sample to a known number of whole games, then makes the header claim another number.
// The bytes present decide what is read, whether the count is too high or too low.
TEST(BrokenInput, AWthorHeaderThatDisagreesWithTheSize) {
    const struct {
        std::uint32_t declared;
        std::size_t keptGames;
        // Bytes of an eleventh game left after the whole ones. With 10 games kept it starts at 16
        // + 68 * 10 = 696, so 30 bytes end at 725; the ranges in messages include both ends.
        std::size_t extraBytes;
        std::vector<std::string> messages;
    } cases[] = {
        {2010, 10, 0, {"the header counts 2010 games but the file holds 10"}},
        {3, 10, 0, {"the header counts 3 games but the file holds 10; all of them are read"}},
        {11,
         10,
         30,
         {"the file ends inside this game, after 30 of its 68 bytes (bytes 696 to 725)",
          "the header counts 11 games but the file holds 10"}},
    };
    for (const auto& c : cases) {
        std::string bytes = Wtb().substr(0, 16 + 68 * c.keptGames + c.extraBytes);
        // The game count sits at offset 4 of the header.
        SetU32(bytes, 4, c.declared);
        const ReadAll all = ReadAs(Format::Wthor, bytes);
        EXPECT_EQ(all.games.size(), c.keptGames);
        // Stops the test on a mismatch, because the loop and back() below index into the problems.
        ASSERT_EQ(all.problems.size(), c.messages.size()) << Describe(all.problems);
        for (std::size_t k = 0; k < c.messages.size(); ++k)
            EXPECT_EQ(all.problems[k].message, c.messages[k]);
        // A game cut short is lost; a count that disagrees loses nothing.
        EXPECT_FALSE(all.problems.back().refused);
        // With two messages the cut game is reported first and the count last, so only the first
        // is a refusal.
        if (c.messages.size() == 2) {
            EXPECT_TRUE(all.problems[0].refused);
        }
    }
    // The header keeps its own count here; only the number given to the cut game matters, and
    // games are numbered from 1.
    std::string cut = Wtb().substr(0, 16 + 68 * 10 + 30);
    EXPECT_EQ(ReadAs(Format::Wthor, cut).problems[0].game, 11);
    EXPECT_EQ(ReadAs(Format::Wthor, cut.substr(0, 9)).problems[0].message,
              "the file is 9 bytes, shorter than the 16-byte WTHOR header");
}

// Patches one byte in the third of five games, which fills bytes 16 + 68 * 2 = 152 to 219, and
// checks that only a byte no game could hold costs that game.
TEST(BrokenInput, AWthorGameThatCannotBeAGame) {
    const struct {
        // Counted from the start of the game's record; 8 + n is move byte n + 1, so 8 + 4 is
        // reported as move byte 5.
        std::size_t offset;
        char value;
        // Null marks a patch that leaves a readable game.
        const char* message;
    } cases[] = {
        {6, 65, "Black's score is 65, more than 64 discs (bytes 152 to 219)"},
        {8 + 4, 19, "move byte 5 holds 19, not a square (bytes 152 to 219)"},
        {8 + 59, 0, nullptr},
    };
    for (const auto& c : cases) {
        std::string bytes = Wtb().substr(0, 16 + 68 * 5);
        // Makes the header agree with the cut, so the patched byte is the only thing left to
        // report.
        SetU32(bytes, 4, 5);
        bytes[16 + 68 * 2 + c.offset] = c.value;
        const ReadAll all = ReadAs(Format::Wthor, bytes);
        if (!c.message) {
            // A game of 59 moves ends with a zero byte: still a game.
            EXPECT_EQ(all.games.size(), 5U);
            EXPECT_EQ(all.games[2].moves.size(), 59U);
            continue;
        }
        ASSERT_EQ(all.problems.size(), 1U) << Describe(all.problems);
        EXPECT_EQ(all.problems[0].game, 3);
        EXPECT_EQ(all.problems[0].message, c.message);
        EXPECT_TRUE(all.problems[0].refused);
        ASSERT_EQ(all.games.size(), 4U);
        // The index keeps the place in the file: with game 3 refused, the third game returned is
        // still number 4.
        EXPECT_EQ(all.games[2].index, 4);
    }
    // A zero ends the moves, so only zeros may follow it. Clearing move byte 11 leaves a move in
    // byte 12, and that later byte is the one reported.
    std::string gap = Wtb().substr(0, 16 + 68);
    SetU32(gap, 4, 1);
    gap[16 + 8 + 10] = 0;
    EXPECT_EQ(ReadAs(Format::Wthor, gap).problems.at(0).message,
              "move byte 12 follows the end of the moves (bytes 16 to 83)");
}

// Names are 20-byte records after a 16-byte header and are numbered from 0, unlike games: name 2
// starts at 16 + 20 * 2 = 56. Replacing it with 20 letters leaves no room for a NUL, yet the list
// keeps its full length.
TEST(BrokenInput, ANameListWithRecordsPastItsEndOrWithoutANul) {
    const std::string jou = test::ReadBytes(DataPath("wthor/WTHOR.JOU"));
    const struct {
        std::string bytes;
        std::size_t names;
        std::vector<std::string> messages;
    } cases[] = {
        {jou.substr(0, 16 + 20 * 100),
         100,
         {"the header counts 4412 names but the file holds 100"}},
        {jou.substr(0, 16 + 20 * 100 + 5),
         100,
         {"the file ends inside name 100, after 5 of its 20 bytes (bytes 2016 to 2020)",
          "the header counts 4412 names but the file holds 100"}},
        {jou.substr(0, 16 + 20 * 2) + "ABCDEFGHIJKLMNOPQRST" + jou.substr(16 + 20 * 3),
         4412,
         {"name 2 does not end with a NUL byte; its 20 bytes are taken as the name (bytes 56 to "
          "75)"}},
    };
    for (const auto& c : cases) {
        std::istringstream in(c.bytes);
        std::vector<records::ReadProblem> problems;
        // Problems arrive through the callback while the names are returned; the label passed in
        // comes back as each problem's file.
        const std::vector<std::string> names = records::ReadWthorNameList(
            in, 20, "WTHOR.JOU", [&](records::ReadProblem&& p) { problems.push_back(p); });
        EXPECT_EQ(names.size(), c.names);
        ASSERT_EQ(problems.size(), c.messages.size()) << Describe(problems);
        for (std::size_t k = 0; k < problems.size(); ++k) {
            EXPECT_EQ(problems[k].message, c.messages[k]);
            EXPECT_EQ(problems[k].file, "WTHOR.JOU");
        }
        // Record 1 lies before the damage in each case, so it must read the same.
        if (c.names > 2) {
            EXPECT_EQ(names[1], "Tastet Marc");
        }
    }
}

// Reads from a folder, because the name lists are looked for beside the games file. One list is
// cut to 3500 names, numbers 0 to 3499, and the other is left out.
TEST(BrokenInput, WthorGamesWhoseNamesTheListsLack) {
    TempFolder folder;
    std::string games = Wtb().substr(0, 16 + 68 * 3);
    SetU32(games, 4, 3);
    WriteBytes(folder / "games.wtb", games);
    // A list cut short: the games naming a later number keep an empty name.
    WriteBytes(folder / "WTHOR.JOU",
               test::ReadBytes(DataPath("wthor/WTHOR.JOU")).substr(0, 16 + 20 * 3500));
    const ReadAll all = ReadFile(folder / "games.wtb");
    ASSERT_EQ(all.games.size(), 3U);
    std::vector<std::string> messages;
    // Flattens each problem to "file: game: message" without the folder, which changes from run to
    // run. A problem with a list has game 0; one with a game has no file.
    for (const auto& p : all.problems)
        messages.push_back((p.file.empty() ? "" : p.file.substr(p.file.rfind('/') + 1) + ": ") +
                           std::to_string(p.game) + ": " + p.message);
    // Order matters: the lists' problems come first, then the games in turn, black before white.
    EXPECT_EQ(messages,
              (std::vector<std::string>{
                  "WTHOR.JOU: 0: the header counts 4412 names but the file holds 3500",
                  "WTHOR.TRN: 0: no WTHOR.TRN beside it: its names are left empty",
                  "1: the black player number 3849 is not in WTHOR.JOU; the name is left empty",
                  "2: the black player number 4015 is not in WTHOR.JOU; the name is left empty",
                  "3: the black player number 3920 is not in WTHOR.JOU; the name is left empty",
                  "3: the white player number 3990 is not in WTHOR.JOU; the name is left empty",
              }))
        << Describe(all.problems);
    // None of them loses a game.
    for (const auto& p : all.problems) EXPECT_FALSE(p.refused) << p.message;
    // Each player is looked up separately: black's number 3849 is past the cut, while white's is
    // still in the list.
    EXPECT_EQ(all.games[0].black, "");
    EXPECT_NE(all.games[0].white, "");
}

TEST(BrokenInput, AGgfGameThatNeverCloses) {
    const std::string good = "(;GM[Othello]PB[a]B[F5];)\n";
    const struct {
        std::string input;
        std::size_t games;
        int line;
        // Counted from 1, leading spaces included: two spaces put the unclosed game at column 3.
        // An unclosed value is placed at its opening bracket, column 16, but a bad move or board
        // at its field name, column 14.
        int column;
        const char* message;
    } cases[] = {
        {good + "  (;GM[Othello]PB[b]B[F5]", 1, 2, 3,
         "the game starting here never closes with \";)\""},
        {good + "(;GM[Othello]PB[b]B[F5]\n" + good, 2, 2, 1,
         "the game starting here does not close with \";)\" before the next game"},
        {good + "(;GM[Othello]PB[b", 1, 2, 16, "the value of PB never closes with ]"},
        {good + "(;GM[Othello] pb[x];)" + good, 2, 2, 15,
         "expected a field name such as PB, or \";)\" at the end"},
        {good + "(;GM[Othello]B[Z9];)" + good, 2, 2, 14, "not a move: \"Z9\""},
        {good + "(;GM[Othello]BO[8 ---];)" + good, 2, 2, 14,
         "the board holds 3 squares and side to move, not 65"},
    };
    for (const auto& c : cases) {
        const ReadAll all = ReadAs(Format::Ggf, c.input);
        EXPECT_EQ(all.games.size(), c.games) << c.message;
        ASSERT_EQ(all.problems.size(), 1U) << Describe(all.problems);
        // The broken game takes a number even though it is not returned.
        EXPECT_EQ(all.problems[0].game, 2);
        EXPECT_EQ(all.problems[0].line, c.line) << c.message;
        EXPECT_EQ(all.problems[0].column, c.column) << c.message;
        EXPECT_EQ(all.problems[0].message, c.message);
    }
}

}  // namespace
}  // namespace velmo::test

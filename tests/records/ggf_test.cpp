/*
 * Feeds GGF text to the reader and checks the games, or the exact problem with its line and
 * column. Several tests go round in a circle: a game is written with WriteGgfGame, sometimes
 * altered as text, and read back to be compared with the first. Moves are replayed on a board, so
 * passes, the side to move and the starting position are all checked against the rules of play. A
 * game that is refused does not stop the ones after it.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "records/writer.h"
#include "records_helpers.h"

namespace velmo::test {
namespace {

using records::Format;

// The 64 squares row by row from A1, with O for White and * for Black. The first O is at index 27
// = 3 * 8 + 3, which is D4.
const std::string kStart = "---------------------------O*------*O---------------------------";

TEST(Ggf, ReadsAServerGameWithFieldsItDoesNotKnow) {
    // Only the part of a move before the first slash names the square, in either case of letters.
    // The escaped bracket in the comment must not end its value, or the rest of the comment would
    // be read as fields.
    const std::string input =
        "(;GM[Othello]PC[NIOS]DT[2003.12.15_13:24:03.MST]PB[Saio]PW[zebra]RB[2197.01]RW[2094.71]"
        "TI[15:00//02:00]TY[8]RE[+18.000]KM[0]BO[8 -------- -------- -------- ---O*--- ---*O--- "
        "-------- "
        "-------- -------- *]\n"
        "B[f5//0.01]W[D6/-1.50/3.2]B[c3]C[a comment with \\] in it]W[D3];)";
    const ReadAll all = ReadAs(Format::Ggf, input);
    ASSERT_TRUE(all.problems.empty()) << Describe(all.problems);
    ASSERT_EQ(all.games.size(), 1U);
    const records::GameRecord& game = all.games[0];
    EXPECT_EQ(MoveString(game), "F5D6C3D3");
    EXPECT_EQ(game.black, "Saio");
    EXPECT_EQ(game.white, "zebra");
    EXPECT_EQ(game.event, "NIOS");
    EXPECT_EQ(game.date, "2003.12.15_13:24:03.MST");
    // This comes from RE[+18.000], not from the four moves: Black has (64 + 18) / 2 = 41 discs and
    // White the other 23.
    EXPECT_EQ(game.result, (DiscCount{41, 23}));
    EXPECT_EQ(game.line, 1);
    EXPECT_EQ(game.column, 1);
}

// A margin d gives Black (64 + d) / 2 discs, so -2 is 31 to 33. +3 would need half a disc, and a
// margin with a suffix such as ":r" is not taken as a count. The game itself is kept in each case,
// just without a result.
TEST(Ggf, KeepsOnlyResultsThatAreCountsOfDiscs) {
    const struct {
        const char* re;
        std::optional<DiscCount> result;
    } cases[] = {
        {"+18.000", DiscCount{41, 23}}, {"-2", DiscCount{31, 33}},  {"0", DiscCount{32, 32}},
        {"+64", DiscCount{64, 0}},      {"-64.00:r", std::nullopt}, {"+12:t", std::nullopt},
        {"+1.5", std::nullopt},         {"?", std::nullopt},        {"+3", std::nullopt},
    };
    for (const auto& c : cases) {
        const ReadAll all =
            ReadAs(Format::Ggf, std::string("(;GM[Othello]RE[") + c.re + "]B[F5];)");
        ASSERT_EQ(all.games.size(), 1U) << c.re;
        EXPECT_EQ(all.games[0].result, c.result) << c.re;
    }
}

TEST(Ggf, TakesPassesWhereTheSideHasNoMove) {
    // The first game of 2024 has White pass before move 56.
    const ReadAll list = ReadFile(DataPath("tournament-games-2024.tsv"));
    ASSERT_FALSE(list.games.empty());
    std::ostringstream out;
    records::WriteGgfGame(list.games[0], out);
    EXPECT_NE(out.str().find("B[H3]W[PA]B[A6]"), std::string::npos) << out.str();
    for (const char* pass : {"W[PA]", "W[pass]", "W[pa/0/1]"}) {
        std::string text = out.str();
        // Five is the length of "W[PA]", so the mark alone is replaced.
        text.replace(text.find("W[PA]"), 5, pass);
        const ReadAll again = ReadAs(Format::Ggf, text);
        ASSERT_EQ(again.games.size(), 1U) << pass << Describe(again.problems);
        EXPECT_EQ(again.games[0].moves, list.games[0].moves);
    }
    const ReadAll wrong = ReadAs(Format::Ggf, "(;GM[Othello]\nB[F5] W[PA];)");
    ASSERT_EQ(wrong.problems.size(), 1U);
    EXPECT_EQ(wrong.problems[0].line, 2);
    // "B[F5]" and a space fill columns 1 to 6 of the second line, so the pass starts at 7.
    EXPECT_EQ(wrong.problems[0].column, 7);
    EXPECT_EQ(wrong.problems[0].message, "a pass is marked but White has a move there");
}

// The colour of each move must be the side the replay has play it; an unmarked pass is read
// from the colours, as servers that leave passes out write them.
TEST(Ggf, ChecksTheSideEachMoveIsWrittenFor) {
    const ReadAll wrong = ReadAs(Format::Ggf, "(;GM[Othello]B[F5]B[D6];)");
    ASSERT_EQ(wrong.problems.size(), 1U);
    // The opening "(;GM[Othello]" is 13 characters and B[F5] takes 14 to 18, so the move at fault
    // starts at 19.
    EXPECT_EQ(wrong.problems[0].column, 19);
    EXPECT_EQ(wrong.problems[0].message, "move 2 is written for Black, but White plays it");
    const ReadAll list = ReadFile(DataPath("tournament-games-2024.tsv"));
    std::ostringstream out;
    records::WriteGgfGame(list.games.at(0), out);
    std::string unmarked = out.str();
    // This leaves B[H3]B[A6], two moves by Black in a row. It is accepted because White has no
    // move between them, whereas after B[F5] above White has one.
    unmarked.erase(unmarked.find("W[PA]"), 5);
    const ReadAll again = ReadAs(Format::Ggf, unmarked);
    ASSERT_EQ(again.games.size(), 1U) << Describe(again.problems);
    EXPECT_EQ(again.games[0].moves, list.games[0].moves);
    // Past a move that cannot be played the colours are not judged.
    EXPECT_EQ(ReadAs(Format::Ggf, "(;GM[Othello]B[A1]B[D6]W[D6];)").games.size(), 1U);
}

TEST(Ggf, ReportsGamesItDoesNotPlayAsNotSupported) {
    // The first BO has the four middle discs swapped; the second has the right discs but White to
    // move.
    const struct {
        const char* fields;
        const char* message;
    } cases[] = {
        {"BO[8 -------- -------- -------- ---*O--- ---O*--- -------- -------- -------- *]",
         "not supported: the game does not start from the standard position"},
        {"BO[8 -------- -------- -------- ---O*--- ---*O--- -------- -------- -------- O]",
         "not supported: the game does not start from the standard position"},
        {"TY[10]", "not supported: a board of 10 squares a side"},
        {"BO[10 ----]", "not supported: a board that is not 8 × 8"},
        {"GM[Chess]", "not supported: the game is not Othello"},
    };
    for (const auto& c : cases) {
        // The refused game stands between two good ones, and the last shows that a game without GM
        // is read as Othello.
        const std::string input =
            "(;GM[Othello]B[F5];)\n(;" + std::string(c.fields) + "B[F5];)\n(;B[F5];)";
        const ReadAll all = ReadAs(Format::Ggf, input);
        ASSERT_EQ(all.problems.size(), 1U) << c.fields;
        EXPECT_EQ(all.problems[0].message, c.message);
        EXPECT_EQ(all.problems[0].game, 2);
        EXPECT_EQ(all.problems[0].line, 2);
        // Column 3 is just after "(;": the problem points at the field at fault, not at the start
        // of the game.
        EXPECT_EQ(all.problems[0].column, 3);
        ASSERT_EQ(all.games.size(), 2U);
        // The index counts the refused game as well, so the second game read is number 3.
        EXPECT_EQ(all.games[1].index, 3);
    }
}

TEST(Ggf, WritesOneGameALine) {
    records::GameRecord game;
    game.moves = {*Square::FromName("F5"), *Square::FromName("D6")};
    // The writer must escape "]" and the backslash, which would otherwise end the value early or
    // change what follows; "[" needs no escape.
    game.black = "A [b] \\c";
    game.white = "W";
    // Written as Black's margin: 30 - 34 = -4.
    game.result = DiscCount{30, 34};
    std::ostringstream out;
    records::WriteGgfGame(game, out);
    EXPECT_EQ(out.str(), "(;GM[Othello]PC[]DT[]PB[A [b\\] \\\\c]PW[W]RE[-4]TY[8]BO[8 " + kStart +
                             " *]B[F5]W[D6];)\n");
    const ReadAll again = ReadAs(Format::Ggf, out.str());
    ASSERT_EQ(again.games.size(), 1U);
    EXPECT_EQ(again.games[0].black, game.black);
}

}  // namespace
}  // namespace velmo::test

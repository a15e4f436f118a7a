// The check of one game: what is sound, and the exact words of every kind of problem.
#include "cli/game_check.h"

#include <gtest/gtest.h>

#include "sheets.h"
#include "text/number_text.h"

namespace velmo::cli {
namespace {

// Checks single games without going through files: move lists through CheckMoves, whole records
// through CheckGame and numbered sheets through CheckSheet. The helpers turn move texts and sheet
// texts into the library's types and reduce a check to its messages, so that the wording itself is
// under test. Real tournament games serve as sound input and also as a source of positions with
// passes and early ends. One sheet is followed further, from its diagnosis to the panel's words,
// the command line's words and the final list of problems.
std::vector<Square> Squares(const std::string& moves) { return test::SquaresOf(moves); }

// Cell i of the texts becomes entry i of the numbers, so both must use the same order of the 64
// cells.
SheetNumbers Numbers(const test::SheetTexts& texts) {
    SheetNumbers numbers{};
    for (std::size_t i = 0; i < 64; ++i) numbers[i] = NumberValue(texts[i]);
    return numbers;
}

std::vector<std::string> Messages(const GameCheck& check) {
    std::vector<std::string> messages;
    for (const auto& problem : check.problems) messages.push_back(problem.message);
    return messages;
}

const std::vector<test::TournamentGame>& RealGames() {
    // Read once, on the first call, and shared by the tests of the process, as the file holds
    // thousands of games.
    static const auto games =
        test::ReadTournamentGames(VELMO_TEST_DATA_DIR "/tournament-games-2024.tsv");
    return games;
}

TEST(CheckMoves, EveryRealGameIsSoundWithItsRecordedResult) {
    // Without this count an empty or cut-off file would let the loop below pass without checking
    // much.
    ASSERT_EQ(RealGames().size(), 2833U);
    for (const auto& game : RealGames()) {
        const GameCheck check =
            CheckMoves(Squares(game.moves), DiscCount{game.blackScore, game.whiteScore});
        // The text after the assertion is built only when it fails, so front() is not called on
        // the empty list of a sound game.
        ASSERT_TRUE(check.Sound()) << game.moves << ": " << check.problems.front().message;
        EXPECT_EQ(check.Moves(), game.moves);
    }
}

TEST(CheckMoves, ProblemsOfAMoveList) {
    const std::string first = RealGames().front().moves;  // 33-31, sixty moves
    struct Case {
        std::string moves;
        std::optional<DiscCount> result;
        ProblemKind kind;
        int number;
        std::string square;
        std::string message;
    };
    // In the third case 60-4 is a final score and not a count of the board. After 7 moves there
    // are 4 + 7 = 11 discs, 7 black and 4 white, and the 53 empty squares go to the side that
    // leads: 7 + 53 = 60. The last case adds a move to a complete game, so the limit of 60 is
    // reported and not the square A1, which is already taken.
    const Case cases[] = {
        {"F5D6C3A1",
         {},
         ProblemKind::Illegal,
         4,
         "A1",
         "move 4 A1: White has no disc to turn there"},
        {"F5D6C3D3C4F4F5", {}, ProblemKind::Illegal, 7, "F5", "move 7 F5: F5 already holds a disc"},
        {"F5D6C3D3C4F4F6", DiscCount{64, 0}, ProblemKind::Result, 0, "",
         "result 64-0 recorded, 60-4 played: the game ends after move 7 without being over"},
        {first, DiscCount{31, 33}, ProblemKind::Result, 0, "",
         "result 31-33 recorded, 33-31 played"},
        {first + "A1",
         {},
         ProblemKind::Over60,
         61,
         "A1",
         "move 61 A1: a game ends by move 60 (61 moves given)"},
    };
    for (const Case& c : cases) {
        const GameCheck check = CheckMoves(Squares(c.moves), c.result);
        // One fault must give exactly one problem. The assertion also guards the call of front()
        // below.
        ASSERT_EQ(check.problems.size(), 1U) << c.moves;
        const Problem& problem = check.problems.front();
        EXPECT_EQ(problem.kind, c.kind) << c.moves;
        EXPECT_EQ(problem.number, c.number) << c.moves;
        // A result problem belongs to no square, so Name() is asked for only when there is one;
        // the table writes an empty text for it.
        EXPECT_EQ(problem.square.IsSquare() ? problem.square.Name() : "", c.square) << c.moves;
        EXPECT_EQ(problem.message, c.message);
    }
}

TEST(CheckMoves, AWinnerWithoutTheDiscsIsHeldAgainstTheReplay) {
    const std::string first = RealGames().front().moves;  // 33-31, sixty moves
    // The winner is 1 for Black, -1 for White and 0 for a draw. The game was played to 33-31, so
    // only 1 agrees with it and gives no message.
    const struct {
        std::string moves;
        std::optional<int> winner;
        std::vector<std::string> messages;
    } cases[] = {
        {first, 1, {}},
        {first, -1, {"winner White won recorded, 33-31 played"}},
        {first, 0, {"winner a draw recorded, 33-31 played"}},
        // A game that stops before its end says nothing of who won.
        {"F5D6C3", -1, {}},
    };
    for (const auto& c : cases) {
        records::GameRecord game;
        game.moves = Squares(c.moves);
        game.winner = c.winner;
        EXPECT_EQ(Messages(CheckGame(game)), c.messages) << c.moves;
    }
}

TEST(CheckMoves, AResultIsNotHeldAgainstAGameThatStopped) {
    // The game stops at move 4, so its count says nothing about the recorded 33-31.
    const GameCheck check = CheckMoves(Squares("F5D6C3A1"), DiscCount{33, 31});
    // A comparison of the results would add a second message here; the list must hold the illegal
    // move alone.
    EXPECT_EQ(Messages(check),
              std::vector<std::string>{"move 4 A1: White has no disc to turn there"});
    // Three moves were played, and the four starting discs and three new ones make 7, counted as
    // 5-2. Unlike a final score, the summary leaves the empty squares out.
    EXPECT_EQ(check.Summary(), "3: 5-2");
    EXPECT_EQ(check.Moves(), "F5D6C3");
}

// Where a side really had to pass, a move that neither side can play names the pass; past the
// end of a game, the end.
TEST(CheckMoves, APassAndTheEndOfTheGameAreNamed) {
    // The flags make each kind of position be tested once, on the first game that offers it.
    bool sawPass = false;
    bool sawEnd = false;
    for (const auto& game : RealGames()) {
        const std::vector<Square> moves = Squares(game.moves);
        const Replay replay = ReplayMoves(moves);
        // A game that is over before move 60 still has empty squares, so a further move can be
        // added without running into an occupied square or the limit of 60.
        if (!sawEnd && replay.gameOver && moves.size() < 60) {
            // A Square made without a value is no square, which is how the search loops tell that
            // nothing has been found yet.
            Square empty;
            for (int cell = 0; cell < 64 && !empty.IsSquare(); ++cell) {
                if (replay.board.IsEmpty(Square::OfCell(cell))) empty = Square::OfCell(cell);
            }
            std::vector<Square> longer = moves;
            longer.push_back(empty);
            const GameCheck check = CheckMoves(longer);
            ASSERT_EQ(check.problems.size(), 1U);
            EXPECT_EQ(check.problems[0].message, "move " + std::to_string(longer.size()) + " " +
                                                     empty.Name() +
                                                     ": the game is over, neither side can move");
            sawEnd = true;
        }
        if (!sawPass && replay.passedBefore != 0) {
            // Finds the first move that had a pass before it. The loop ends because passedBefore
            // is not 0.
            int n = 1;
            while (!replay.PassedBefore(n)) ++n;
            // The position before move n, where the side to move has no move.
            const Replay before =
                ReplayMoves(std::span(moves).first(static_cast<std::size_t>(n - 1)));
            // Move n is the first with a pass before it, so up to here the sides took turns
            // strictly: Black has the odd numbers and White the even ones. With a later pass this
            // rule would give the wrong side.
            const Side passing = n % 2 == 1 ? Side::Black : Side::White;
            Square wrong;
            for (int cell = 0; cell < 64 && !wrong.IsSquare(); ++cell) {
                const Square s = Square::OfCell(cell);
                // The passing side has no legal move anywhere, so a square that its opponent
                // cannot play either is illegal for both.
                if (before.board.IsEmpty(s) && !before.board.IsLegal(s, Opponent(passing)))
                    wrong = s;
            }
            // Skips a game that has no such square or whose replay sees another side to move; a
            // later game can still serve.
            if (!wrong.IsSquare() || before.sideToMove != passing) continue;
            // Keeps the moves up to and including n and replaces only the last, so the position
            // before it stays that of the real game.
            std::vector<Square> changed(moves.begin(), moves.begin() + n);
            changed.back() = wrong;
            const GameCheck check = CheckMoves(changed);
            ASSERT_EQ(check.problems.size(), 1U);
            EXPECT_EQ(check.problems[0].message, "move " + std::to_string(n) + " " + wrong.Name() +
                                                     ": " + SideName(passing) + " must pass and " +
                                                     SideName(Opponent(passing)) +
                                                     " has no disc to turn there");
            sawPass = true;
        }
    }
    // Without these two checks the test would also pass if no game had offered a pass or an early
    // end.
    EXPECT_TRUE(sawPass);
    EXPECT_TRUE(sawEnd);
}

TEST(CheckSheet, AWholeSheetIsSoundAndAnEmptyOneToo) {
    const GameCheck whole =
        CheckSheet(Numbers(test::SheetFromMoves(RealGames()[0].moves)), DiscCount{33, 31});
    EXPECT_TRUE(whole.Sound());
    EXPECT_EQ(whole.Summary(), "60: 33-31");
    // All numbers are 0, so there is no highest move and nothing counts as missing. The summary
    // shows the four starting discs, 2-2.
    const GameCheck empty = CheckSheet(SheetNumbers{});
    EXPECT_TRUE(empty.Sound());
    EXPECT_EQ(empty.Summary(), "0: 2-2");
}

TEST(CheckSheet, GapsDuplicatesAndNumbersOver60InNumberOrder) {
    // Moves 1 to 6 of F5D6C3D3C4F4, 7 missing, 8 on two squares, 61 on A1.
    const test::SheetTexts texts = test::SheetFromRows({
        "61 .. .. .. .. .. .. ..",
        ".. .. .. .. .. .. .. ..",
        ".. .. 03 04 .. .. .. ..",
        ".. .. 05 .. .. 06 .. ..",
        ".. .. .. .. .. 01 .. ..",
        ".. .. .. 02 .. .. .. ..",
        ".. .. .. .. .. .. .. ..",
        "08 .. .. .. .. .. .. 08",
    });
    const GameCheck check = CheckSheet(Numbers(texts));
    // The 61 is past the limit and does not count as the highest move; that is 8. So only 7 is
    // told as missing, and not 9 to 60 as well.
    EXPECT_EQ(Messages(check), (std::vector<std::string>{
                                   "move 7 missing",
                                   "8 written on A8 and H8",
                                   "61 written on A1: a game ends by move 60",
                               }));
    ASSERT_EQ(check.problems.size(), 3U);
    EXPECT_EQ(check.problems[0].kind, ProblemKind::Gap);
    EXPECT_EQ(check.problems[1].kind, ProblemKind::Duplicate);
    // At takes the row and then the column, both from 0, so (7, 0) is A8. The problem points to
    // the first of the two squares that its message names.
    EXPECT_EQ(check.problems[1].square, Square::At(7, 0));
    EXPECT_EQ(check.problems[2].kind, ProblemKind::Over60);
    EXPECT_EQ(check.problems[2].number, 61);
    // The replay ends before the missing 7: six moves and four starting discs make 10, here 5-5.
    EXPECT_EQ(check.Summary(), "6: 5-5");
}

TEST(CheckSheet, AMoveThatCannotBePlayedStopsTheSheet) {
    const test::SheetTexts texts = test::SheetFromRows({
        "04 .. .. .. .. .. .. ..",
        ".. .. .. .. .. .. .. ..",
        ".. .. 03 .. .. .. .. ..",
        ".. .. .. .. .. .. .. ..",
        ".. .. .. .. .. 01 .. ..",
        ".. .. .. 02 .. .. .. ..",
        ".. .. .. .. .. .. .. ..",
        ".. .. .. .. .. .. .. ..",
    });
    // The numbers 1 to 4 spell F5D6C3A1, so the sheet has no gap or duplicate and fails only in
    // the replay. The message is the same as for the move list.
    const GameCheck check = CheckSheet(Numbers(texts));
    EXPECT_EQ(Messages(check),
              std::vector<std::string>{"move 4 A1: White has no disc to turn there"});
    EXPECT_EQ(check.problems.front().kind, ProblemKind::Illegal);
}

// One diagnosis serves both: each finding of the sheet in the panel's words and in check's.
TEST(CheckSheet, TheDiagnosisWordedForThePanelAndForTheCommandLine) {
    // Moves 1 to 6 of F5D6C3D3C4F4, 7 and 8 missing, 9 on two squares, 70 on A1.
    const test::SheetTexts texts = test::SheetFromRows({
        "70 .. .. .. .. .. .. ..",
        ".. .. .. .. .. .. .. ..",
        ".. .. 03 04 .. .. .. ..",
        ".. .. 05 .. .. 06 .. ..",
        ".. .. .. .. .. 01 .. ..",
        ".. .. .. 02 .. .. .. ..",
        ".. .. .. .. .. .. .. ..",
        "09 .. .. .. .. .. .. 09",
    });
    using Kind = repair::Finding::Kind;
    // The result is handed in even though the replay cannot reach it, so that the diagnosis has a
    // result finding to word.
    const repair::SheetDiagnosis diagnosis =
        repair::DiagnoseSheet(Numbers(texts), DiscCount{33, 31});
    // A gap is one finding for a whole run of numbers. The panel names the run, while the command
    // line text names only its first number, so 7 and 8 give "move 7 missing". The two wordings
    // also count differently: the panel shows the 5-5 on the board, and the command line shares
    // the 54 empty squares of that tie, 27 each, to get 32-32.
    const struct {
        Kind kind;
        const char* panel;
        const char* commandLine;
    } expected[] = {
        {Kind::Gap, "7 and 8 are missing; the numbers run on to 70", "move 7 missing"},
        {Kind::Duplicate, "9 is written on A8 and H8", "9 written on A8 and H8"},
        {Kind::Gap, "10 to 60 are missing; the numbers run on to 70", "move 10 missing"},
        {Kind::Over60, "70 on A1 is past 60", "70 written on A1: a game ends by move 60"},
        {Kind::Result, "The replay stops after move 6 at 5-5, short of the paper's result 33-31",
         "result 33-31 recorded, 32-32 played"},
    };
    // Must hold before the loop, which uses one index for both lists.
    ASSERT_EQ(diagnosis.findings.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const repair::Finding& f = diagnosis.findings[i];
        EXPECT_EQ(f.kind, expected[i].kind) << i;
        EXPECT_EQ(repair::PanelText(f), expected[i].panel);
        EXPECT_EQ(CommandLineText(f), expected[i].commandLine);
    }
    // From the five findings the list below makes four problems. The gap of 7 and 8 is split in
    // two, while 10 to 60 and the result drop out: the highest move within the limit is 9, and the
    // sheet has other problems.
    EXPECT_FALSE(diagnosis.sound);
    // check tells the missing numbers below the highest move up to 60 one by one, and holds the
    // result only against a sheet that has no other problem.
    EXPECT_EQ(
        Messages(CheckOf(diagnosis, DiscCount{33, 31})),
        (std::vector<std::string>{"move 7 missing", "move 8 missing", "9 written on A8 and H8",
                                  "70 written on A1: a game ends by move 60"}));
}

TEST(ProblemKind, NamesForJson) {
    // These names are the values of "kind" in the JSON output, so a program that reads that output
    // depends on their exact spelling.
    const std::pair<ProblemKind, const char*> names[] = {
        {ProblemKind::Illegal, "illegal"},     {ProblemKind::Gap, "gap"},
        {ProblemKind::Duplicate, "duplicate"}, {ProblemKind::Over60, "over60"},
        {ProblemKind::Result, "result"},       {ProblemKind::Syntax, "syntax"}};
    for (const auto& [kind, name] : names) EXPECT_STREQ(KindName(kind), name);
}

}  // namespace
}  // namespace velmo::cli

// The diagnosis in words, and the paper's result as the user types it.
#include "repair/diagnosis.h"

#include <gtest/gtest.h>

#include "repair/paper_result.h"
#include "sheets.h"
#include "slip_injection.h"

namespace velmo::repair {
namespace {

// The first game of the 2024 table: sixty moves, 33-31, White passes before move 56.
constexpr const char* kFullGame = test::kSampleGame;
// A wipe-out after 36 moves: 40-0 on the board, 64-0 with the empties.
constexpr const char* kWipeOut =
    "F5F6E6F4G5E7F7G6H5F8D8H6H7C5H4E8G8G7D6C7G4D7H8H3B7B8H2A7G3C8A8A6B6C6B5E3";

// The name must be that of a square: the result of FromName is used without a check.
int CellOf(const char* name) { return Square::FromName(name)->Cell(); }

// A sheet of moves with some cells then set: {"A1", 5} puts 5 on A1 (0 clears it).
SheetNumbers Sheet(const std::string& moves,
                   std::initializer_list<std::pair<const char*, std::int64_t>> set = {}) {
    // The moves are numbered first and the cells set afterwards, so a set cell replaces the move
    // there. Sheet("F5D6", {{"C3", 4}}) has 1 on F5, 2 on D6 and 4 on C3. Setting a cell the game
    // already uses also makes its old number disappear.
    SheetNumbers sheet = test::GameSheet(moves);
    for (const auto& [name, value] : set) sheet[static_cast<std::size_t>(CellOf(name))] = value;
    return sheet;
}

// Keeps the order of the findings, which the tests compare too, and drops those that are no fault,
// such as a pass.
std::vector<std::string> Problems(const std::vector<Finding>& findings) {
    std::vector<std::string> out;
    for (const auto& f : findings) {
        if (f.problem) out.push_back(PanelText(f));
    }
    return out;
}

TEST(Diagnose, EachFaultInWords) {
    struct Case {
        const char* what;
        SheetNumbers sheet;
        std::vector<std::string> problems;
    };
    // Some cases show two faults from one change. C2 held 43, so writing 38 there makes 38 a
    // duplicate and 43 missing; B8 held 60, so writing 61 there makes 60 missing. The wording of a
    // gap depends on its length: "3 is", "3 and 4 are", "3 to 5 are".
    const Case cases[] = {
        {"no disc to turn, with the moves that could be played",
         Sheet("F5", {{"A1", 2}}),
         {"Move 2 on A1: White to move has no disc to turn there; White could play F4, D6 or F6"}},
        {"a number on a starting square",
         Sheet("", {{"D4", 1}}),
         {"Move 1 on D4: D4 already holds a disc"}},
        {"one number missing",
         Sheet("F5D6", {{"C3", 4}}),
         {"3 is missing; the numbers run on to 4"}},
        {"two missing",
         Sheet("F5D6", {{"C3", 5}}),
         {"3 and 4 are missing; the numbers run on to 5"}},
        {"a run missing, and another",
         Sheet("F5D6", {{"C3", 6}, {"D3", 8}}),
         {"3 to 5 are missing; the numbers run on to 8", "7 is missing; the numbers run on to 8"}},
        // Move 38 is on E1, 43 on C2; the replay plays the later cell of the two.
        {"written twice, squares in reading order",
         Sheet(kFullGame, {{"C2", 38}}),
         {"Move 38 on C2: White to move has no disc to turn there; White could play E1, F1, G1, "
          "A2, B2, H2, H3, "
          "H5, H6 or G7",
          "38 is written on E1 and C2", "43 is missing; the numbers run on to 60"}},
        {"past 60",
         Sheet(kFullGame, {{"B8", 61}}),
         {"60 is missing; the numbers run on to 61", "61 on B8 is past 60"}},
        {"numbers that end before the game does",
         Sheet("F5"),
         {"The numbers end at 1 and the game is not over: White could play F4, D6 or F6"}},
        {"an empty sheet", SheetNumbers{}, {"The sheet holds no moves"}},
        {"a sound sheet", Sheet(kFullGame), {}},
        {"a game that ends before 60", Sheet(kWipeOut), {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Problems(Diagnose(c.sheet, std::nullopt)), c.problems) << c.what;
        // IsSound must agree with Diagnose: a sheet is sound exactly when no finding is a problem.
        // Without a paper result, the sheet is judged by its moves alone.
        EXPECT_EQ(IsSound(c.sheet, std::nullopt), c.problems.empty()) << c.what;
    }
}

TEST(Diagnose, TheStopNamesItsSquareAndADuplicateItsCells) {
    const auto stop = Diagnose(Sheet("F5", {{"A1", 2}}), std::nullopt);
    // The illegal move is the single finding. Once the replay has stopped there, the sheet is not
    // also blamed for ending before the game is over.
    ASSERT_EQ(stop.size(), 1U);
    EXPECT_EQ(stop[0].kind, Finding::Kind::Illegal);
    EXPECT_EQ(stop[0].number, 2);
    EXPECT_EQ(stop[0].squares, std::vector<Square>{*Square::FromName("A1")});

    // Two cells are set to 38 besides the one on E1 that the game itself has, so the number stands
    // in three places. The squares come in reading order, row by row: E1, C2, H8.
    const auto twice = Diagnose(Sheet(kFullGame, {{"C2", 38}, {"H8", 38}}), std::nullopt);
    // Overwriting the two cells also causes other findings, so the duplicate is looked up by its
    // kind and not by its position.
    const auto duplicate = std::find_if(twice.begin(), twice.end(), [](const Finding& f) {
        return f.kind == Finding::Kind::Duplicate;
    });
    ASSERT_NE(duplicate, twice.end());
    EXPECT_EQ(PanelText(*duplicate), "38 is written on E1, C2 and H8");
    EXPECT_EQ(duplicate->squares,
              (std::vector<Square>{*Square::FromName("E1"), *Square::FromName("C2"),
                                   *Square::FromName("H8")}));
}

TEST(Diagnose, PassesAreToldButAreNoFault) {
    const auto findings = Diagnose(Sheet(kFullGame), std::nullopt);
    // A faultless sheet can still have findings. Code that asks whether a sheet is in order has to
    // look at the problem flag and not at whether the list is empty.
    ASSERT_EQ(findings.size(), 1U);
    EXPECT_EQ(findings[0].kind, Finding::Kind::Pass);
    EXPECT_EQ(PanelText(findings[0]), "White passed before move 56");
    EXPECT_FALSE(findings[0].problem);
}

TEST(Diagnose, ThePapersResultAgainstTheReplay) {
    struct Case {
        SheetNumbers sheet;
        DiscCount paper;
        bool problem;
        std::string message;
    };
    // The wipe-out has 4 + 36 = 40 discs on the board, and its 24 empty squares make 40-0 into
    // 64-0. In the last case F5 adds a disc and turns one, so 2-2 becomes 4-1 before move 2 stops
    // the replay.
    const Case cases[] = {
        {Sheet(kFullGame), {33, 31}, false, "The replay reaches the paper's result, 33-31"},
        {Sheet(kFullGame), {31, 33}, true, "The replay ends 33-31; the paper's result is 31-33"},
        {Sheet(kWipeOut),
         {64, 0},
         false,
         "The replay reaches the paper's result, 64-0 with the empty squares to the winner"},
        {Sheet(kWipeOut),
         {40, 24},
         true,
         "The replay ends 64-0 with the empty squares to the winner (40-0 on the board); the "
         "paper's result is 40-24"},
        {Sheet("F5", {{"A1", 2}}),
         {33, 31},
         true,
         "The replay stops after move 1 at 4-1, short of the paper's result 33-31"},
    };
    for (const Case& c : cases) {
        const auto findings = Diagnose(c.sheet, c.paper);
        ASSERT_FALSE(findings.empty());
        // With a paper result given, the finding about it comes last, after those about the moves,
        // even when the replay stops early.
        EXPECT_EQ(findings.back().kind, Finding::Kind::Result);
        EXPECT_EQ(PanelText(findings.back()), c.message);
        EXPECT_EQ(findings.back().problem, c.problem) << c.message;
        // In these cases the result decides whether the sheet is sound: the same full game passes
        // with 33-31 and fails with 31-33.
        EXPECT_EQ(IsSound(c.sheet, c.paper), !c.problem) << c.message;
    }
}

TEST(Diagnose, EveryRealGameIsSoundWithItsResult) {
    const auto games = test::ReadTournamentGames(VELMO_TEST_DATA_DIR "/tournament-games-2024.tsv");
    // A fixed count, so that a table that is missing or cut short cannot pass by leaving the loop
    // little or nothing to check.
    ASSERT_EQ(games.size(), 2833U);
    for (const auto& game : games) {
        // The scores of the table are compared with the replay after the empty squares have gone
        // to the winner, so games that ended early have to match as well. The first game that
        // fails ends the test and shows its moves.
        ASSERT_TRUE(
            IsSound(test::GameSheet(game.moves), DiscCount{game.blackScore, game.whiteScore}))
            << game.moves;
    }
}

TEST(ParsePaperResult, ReadsWhatIsWrittenOnPaper) {
    struct Case {
        const char* text;
        std::optional<DiscCount> result;
    };
    // Totals below 64 are filled up: 31-32 leaves one square, which makes White's 32 into 33;
    // 30-30 leaves four, two for each side; 40-0 leaves 24, which gives 64-0.
    const Case cases[] = {
        {"33-31", DiscCount{33, 31}},
        {" 33 - 31 ", DiscCount{33, 31}},
        {"64-0", DiscCount{64, 0}},
        {"32-32", DiscCount{32, 32}},
        // The board at the end: its empties go to the winner, half each on a draw.
        {"31-32", DiscCount{31, 33}},
        {"30-30", DiscCount{32, 32}},
        {"40-0", DiscCount{64, 0}},
    };
    for (const Case& c : cases) {
        // Starts with a text in it, because success has to clear the message and not just leave it
        // alone.
        std::string error = "left over";
        EXPECT_EQ(ParsePaperResult(c.text, &error), c.result) << c.text;
        EXPECT_EQ(error, "") << c.text;
    }
}

TEST(ParsePaperResult, RefusesWithAClearMessage) {
    struct Case {
        const char* text;
        const char* message;
    };
    // Text of another form is quoted back as it was typed, even when it is empty. Two numbers in
    // the right form are then judged by their sum: 70 and 80 are above 64, and 5 + 4 = 9 is below
    // 13.
    const Case cases[] = {
        {"33:31",
         "Cannot read the result \"33:31\": write Black's discs, a dash and White's discs, such as "
         "33-31"},
        {"abc",
         "Cannot read the result \"abc\": write Black's discs, a dash and White's discs, such as "
         "33-31"},
        {"",
         "Cannot read the result \"\": write Black's discs, a dash and White's discs, such as "
         "33-31"},
        {"33-31-2",
         "Cannot read the result \"33-31-2\": write Black's discs, a dash and White's discs, such "
         "as 33-31"},
        {"-31",
         "Cannot read the result \"-31\": write Black's discs, a dash and White's discs, such as "
         "33-31"},
        {"70-0", "The result 70-0 adds up to 70 discs, more than the 64 squares of the board"},
        {"40-40", "The result 40-40 adds up to 80 discs, more than the 64 squares of the board"},
        {"5-4", "The result 5-4 has 9 discs; no game ends with fewer than 13"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(ParsePaperResult(c.text, &error), std::nullopt) << c.text;
        EXPECT_EQ(error, c.message);
        // The message is optional: a null pointer must give the same refusal without being written
        // through.
        EXPECT_EQ(ParsePaperResult(c.text, nullptr), std::nullopt)
            << "without a message: " << c.text;
    }
}

}  // namespace
}  // namespace velmo::repair

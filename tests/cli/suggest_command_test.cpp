// velmo-cli suggest: the repairs of a sheet as lines and as one JSON object.
#include "cli/suggest_command.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "cli/inputs.h"
#include "sheets.h"
#include "slip_injection.h"

namespace velmo::cli {
namespace {

// The first game of the 2024 table, 33-31: move 25 is on B3, 26 on D2, 41 on H1, 42 on G1.
constexpr const char* kGame = test::kSampleGame;

// The name must be a real square, since the result of FromName is used unchecked. H1 gives 7, the
// last column of the first row.
std::size_t At(const char* name) {
    return static_cast<std::size_t>(Square::FromName(name)->Cell());
}

// The sheet now has 26 on B3 and 25 on D2.
SheetNumbers Swapped() {
    SheetNumbers sheet = test::GameSheet(kGame);
    std::swap(sheet[At("B3")], sheet[At("D2")]);
    return sheet;
}

// 41 and 42 swapped: 42 and 44 swapped instead gives the same count with another game, less well
// played but not so badly that the players need not be asked.
SheetNumbers Tied() {
    SheetNumbers sheet = test::GameSheet(kGame);
    // Leaves 42 on H1 and 41 on G1, the wording in which the expected repair names them.
    std::swap(sheet[At("H1")], sheet[At("G1")]);
    return sheet;
}

// Two suggestions are enough to show whether the best repair has a rival. The budget of five
// seconds is a limit, not a wait: the JSON test below relies on the search ending before it runs
// out.
GameSuggestions Found(const SheetNumbers& sheet, std::optional<DiscCount> paper, int top = 2) {
    repair::SearchOptions options;
    options.top = top;
    options.budget = std::chrono::milliseconds(5000);
    return SuggestForSheet(sheet, paper, options);
}

// The line number 1 is what shows up in the "sheet.txt:1:" prefix of the expected texts.
records::GameRecord Record() {
    records::GameRecord game;
    game.index = 1;
    game.line = 1;
    return game;
}

TEST(SuggestCommand, PrintsTheProblemsThenTheRepairsBestFirst) {
    std::ostringstream out;
    const GameSuggestions found = Found(Tied(), DiscCount{33, 31});
    ASSERT_FALSE(found.search.suggestions.empty());
    PrintSuggestions(out, "sheet.txt", Record(), found, 3);
    const std::string text = out.str();
    // The first line names the move where the replay breaks, 45, although the swapped numbers are
    // 41 and 42. The disorder shows only when a later move has nothing to turn.
    EXPECT_EQ(text.substr(0, text.find('\n')),
              "sheet.txt:1: move 45 G7: Black has no disc to turn there");
    // The percentage is the search's own (its costs are tuned apart); the line shows it rounded.
    const long percent = std::lround(100 * found.search.suggestions.front().probability);
    // Compared as one block, so the order of its lines counts too: the heading, the edit, the
    // result with its percentage, then the repaired game. "not sure" stands there even though the
    // count matches the paper.
    const std::string best =
        "sheet.txt:1: 2 repairs, best first\n"
        "  1. swap 41 on G1 and 42 on H1\n"
        "     60: 33-31, result 33-31, the paper's result, not sure, " +
        std::to_string(percent) + " %\n     " + std::string(kGame) + "\n";
    EXPECT_NE(text.find(best), std::string::npos) << text;
    // 42 and 44 swapped reaches the same count with another game: only the players can say.
    EXPECT_NE(text.find("  Two repairs give the same final count with different games: compare "
                        "F1, G1, H1 with the paper and ask the players.\n"),
              std::string::npos)
        << text;
}

TEST(SuggestCommand, ASoundSheetNeedsNothing) {
    std::ostringstream out;
    PrintSuggestions(out, "sheet.txt", Record(), Found(test::GameSheet(kGame), std::nullopt), 3);
    // The whole output is compared: a sound sheet gets one line and no list of repairs.
    EXPECT_EQ(out.str(), "sheet.txt:1: 60: 33-31, sound: nothing to repair\n");
}

TEST(SuggestCommand, SaysWhenNoRepairIsFound) {
    SheetNumbers sheet = test::GameSheet(kGame);
    // Four numbers are taken off the sheet, while the search may make one edit only, so no repair
    // can put them all back. The limit is also passed to PrintSuggestions, and the message says
    // "within 1 edit".
    for (const char* name : {"C1", "D1", "E1", "F1"}) sheet[At(name)] = 0;
    repair::SearchOptions options;
    options.maxEdits = 1;
    std::ostringstream out;
    PrintSuggestions(out, "sheet.txt", Record(), SuggestForSheet(sheet, std::nullopt, options), 1);
    EXPECT_NE(out.str().find("sheet.txt:1: no repair within 1 edit\n"), std::string::npos)
        << out.str();
}

TEST(SuggestCommand, NumbersThatEndBeforeTheGameAreSaidAsWell) {
    SheetNumbers sheet = test::GameSheet(kGame);
    // B8 carries 60, the last move, so the numbers 1 to 59 that remain still play without a fault.
    // Only the position at the end shows that something is lacking.
    sheet[At("B8")] = 0;
    std::ostringstream out;
    PrintSuggestions(out, "sheet.txt", Record(), Found(sheet, std::nullopt), 3);
    EXPECT_EQ(out.str().substr(0, out.str().find('\n')),
              "sheet.txt:1: The numbers end at 59 and the game is not over: Black could play B8");
    const nlohmann::json json = SuggestionsJson("sheet.txt", Record(), Found(sheet, std::nullopt));
    // No move is illegal here, so `problems` stays empty. The remark is the last entry of
    // `diagnosis` instead, marked as a problem there; a reader of `problems` alone would miss it.
    EXPECT_TRUE(json["problems"].empty());
    EXPECT_EQ(json["diagnosis"].back()["message"],
              "The numbers end at 59 and the game is not over: Black could play B8");
    EXPECT_EQ(json["diagnosis"].back()["problem"], true);
}

TEST(SuggestCommand, OneJsonObjectWithEverySuggestion) {
    const GameSuggestions found = Found(Tied(), DiscCount{33, 31});
    ASSERT_FALSE(found.search.suggestions.empty());
    const double probability = found.search.suggestions.front().probability;
    const nlohmann::ordered_json json = SuggestionsJson("sheet.txt", Record(), found);
    // The replay gets through move 44 and stops at 45. The count agrees: 4 discs at the start and
    // 44 moves make 48, which is 21 + 27.
    EXPECT_EQ(json["summary"], "44: 21-27");
    ASSERT_TRUE(json["problems"].is_array());
    ASSERT_FALSE(json["problems"].empty());
    EXPECT_EQ(json["problems"][0]["kind"], "illegal");
    EXPECT_EQ(json["paper_result"], "33-31");
    EXPECT_EQ(json["budget_ran_out"], false);
    ASSERT_EQ(json["suggestions"].size(), 2U);
    const nlohmann::ordered_json& first = json["suggestions"][0];
    EXPECT_EQ(first["edits"], nlohmann::ordered_json::parse(
                                  R"([{"kind":"swap","text":"swap 41 on G1 and 42 on H1"}])"));
    EXPECT_EQ(first["moves"], kGame);
    EXPECT_EQ(first["summary"], "60: 33-31");
    EXPECT_EQ(first["result"], "33-31");
    EXPECT_EQ(first["matches_result"], true);
    // The number in the object may be rounded, so it is compared within a thousandth of the
    // search's own.
    EXPECT_NEAR(first["probability"].get<double>(), probability, 1e-3);
    EXPECT_GT(probability, 0.5);
    // More than half of the probability is not enough to be sure: the second repair ends in the
    // same count with another game, and the paper's result cannot tell them apart.
    EXPECT_EQ(first["sure"], false);
    EXPECT_LT(json["suggestions"][1]["probability"].get<double>(),
              first["probability"].get<double>());
    EXPECT_EQ(json["suggestions"][1]["sure"], false);
    EXPECT_EQ(json["ambiguous"], true);
    // The sheet has 44 on F1, 41 on G1 and 42 on H1. The first repair makes that 44, 42, 41 and
    // the second 42, 41, 44, so the two games differ on all three squares.
    EXPECT_EQ(json["differing_squares"], nlohmann::ordered_json::parse(R"(["F1","G1","H1"])"));
}

TEST(SuggestCommand, MatchesResultIsNullWithoutThePapersResult) {
    const nlohmann::ordered_json json =
        SuggestionsJson("sheet.txt", Record(), Found(Swapped(), std::nullopt));
    // Without a result on paper there is nothing to match, and null keeps that apart from false,
    // which would say that the counts differ.
    EXPECT_TRUE(json["paper_result"].is_null());
    ASSERT_FALSE(json["suggestions"].empty());
    for (const auto& s : json["suggestions"]) EXPECT_TRUE(s["matches_result"].is_null());
}

TEST(SuggestCommand, AnUnreadableResultIsSaidAndTheSearchGoesOn) {
    std::ostringstream out;
    std::ostringstream err;
    CommandContext context{out, err};
    SuggestOptions options;
    options.result = "33:31";
    // The file does not exist, so the run also fails later on. The remark about the result still
    // has to come first, which is why only the first line is compared.
    options.file = VELMO_TEST_DATA_DIR "/no such file.txt";
    RunSuggest(options, context);
    EXPECT_EQ(err.str().substr(0, err.str().find('\n')),
              "velmo-cli: --result: Cannot read the result \"33:31\": write Black's discs, a dash "
              "and White's "
              "discs, such as 33-31; searching without it");
}

TEST(SuggestCommand, RepairsAnIsaacFile) {
    std::ostringstream out;
    std::ostringstream err;
    CommandContext context{out, err};
    SuggestOptions options;
    options.json = true;
    options.result = "33-31";
    options.file = VELMO_TEST_DATA_DIR "/swapped-isaac.txt";
    // The status speaks of the sheet as it was given: finding a repair, even one that matches the
    // result, does not make it sound.
    EXPECT_EQ(RunSuggest(options, context), kSomeNotSound);
    EXPECT_EQ(err.str(), "");
    const nlohmann::ordered_json json = nlohmann::ordered_json::parse(out.str());
    // The first illegal move is again 45, although this file has 39 and 40 swapped. The place of
    // the problem is therefore not the place of the repair.
    EXPECT_EQ(json["problems"][0]["message"], "move 45 G7: Black has no disc to turn there");
    ASSERT_FALSE(json["suggestions"].empty());
    EXPECT_EQ(json["suggestions"][0]["edits"][0]["text"], "swap 39 on D1 and 40 on C1");
    EXPECT_EQ(json["suggestions"][0]["moves"], kGame);
    EXPECT_EQ(json["suggestions"][0]["matches_result"], true);
}

TEST(SuggestCommand, AnUnreadableFileIsStatusTwo) {
    std::ostringstream out;
    std::ostringstream err;
    CommandContext context{out, err};
    SuggestOptions options;
    options.file = VELMO_TEST_DATA_DIR "/no such file.txt";
    EXPECT_EQ(RunSuggest(options, context), kUnreadable);
    // The rest of the message is left open, but it has to say which file could not be read.
    EXPECT_NE(err.str().find("no such file.txt"), std::string::npos) << err.str();
    EXPECT_EQ(out.str(), "");
}

}  // namespace
}  // namespace velmo::cli

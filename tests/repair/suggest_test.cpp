// The ranked repairs: each slip found and said in words, what every suggestion promises, and the
// search's limits.
#include "repair/suggest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <sstream>

#include "repair/diagnosis.h"
#include "sheets.h"
#include "slip_injection.h"

namespace velmo::repair {
namespace {

// The first game of the 2024 table, 33-31: move 25 is on B3, 26 on D2, 30 on A5, 31 on A3, 41 on
// H1, 44 on F1, 47 on G7.
constexpr const char* kFullGame = test::kSampleGame;
constexpr DiscCount kFullResult{33, 31};
// A wipe-out after 36 moves, with empty squares all over the board: 40-0, 64-0 with the empties.
// Row 3 holds 36 on E3, 29 on G3 and 24 on H3; column G 29, 21, 5, 8, 18 and 17 from G3 down.
constexpr const char* kWipeOut =
    "F5F6E6F4G5E7F7G6H5F8D8H6H7C5H4E8G8G7D6C7G4D7H8H3B7B8H2A7G3C8A8A6B6C6B5E3";
constexpr DiscCount kWipeOutResult{64, 0};

// Index of a named square in a SheetNumbers. The name must be that of a real square, because the
// lookup is dereferenced without a check.
std::size_t At(const char* name) {
    return static_cast<std::size_t>(Square::FromName(name)->Cell());
}

// Adds `by` to each number from `from` upward, the way a copyist's count runs on after a slip.
// Empty squares hold 0 and stay empty as long as `from` is positive. Shift(s, 47, 1) turns 47 to
// 60 into 48 to 61 and leaves no 47.
void Shift(SheetNumbers& sheet, std::int64_t from, int by) {
    for (auto& v : sheet) {
        if (v >= from) v += by;
    }
}

// The budget is long so that a slow machine does not cut short a search whose answer a test
// checks. The other limits keep their defaults unless the test sets them.
SearchOptions Options(std::optional<DiscCount> paper) {
    SearchOptions options;
    options.paper = paper;
    options.budget = std::chrono::milliseconds(5000);
    return options;
}

// One faulty sheet and the single edit that must mend it. `game` and `result` describe the game as
// played, `sheet` holds the slip, and `text` must match the edit's wording to the letter.
struct SlipCase {
    const char* what;
    std::string game;
    DiscCount result;
    SheetNumbers sheet;
    Edit::Kind kind;
    std::string text;
};

std::vector<SlipCase> SlipCases() {
    std::vector<SlipCase> cases;
    auto add = [&](const char* what, const char* game, DiscCount result, auto slip, Edit::Kind kind,
                   std::string text) {
        SheetNumbers sheet = test::GameSheet(game);
        slip(sheet);
        cases.push_back({what, game, result, sheet, kind, std::move(text)});
    };
    add(
        "two numbers swapped", kFullGame, kFullResult,
        [](SheetNumbers& s) { std::swap(s[At("B3")], s[At("D2")]); }, Edit::Kind::Swap,
        "swap 25 on D2 and 26 on B3");
    add(
        "1 read as 7", kFullGame, kFullResult, [](SheetNumbers& s) { s[At("H1")] = 47; },
        Edit::Kind::Digit, "read 47 on H1 as 41");
    add(
        "4 read as 9, past 60", kFullGame, kFullResult, [](SheetNumbers& s) { s[At("H1")] = 91; },
        Edit::Kind::Digit, "read 91 on H1 as 41");
    add(
        "a number skipped", kFullGame, kFullResult, [](SheetNumbers& s) { Shift(s, 47, 1); },
        Edit::Kind::Skipped, "47 was skipped: 48 to 61 go down by one");
    add(
        "a number written twice", kFullGame, kFullResult,
        [](SheetNumbers& s) {
            Shift(s, 32, -1);
            s[At("A3")] = 30;
        },
        Edit::Kind::Twice, "30 is written twice: 30 on A3 becomes 31, and 31 to 59 go up by one");
    add(
        "a move not written", kFullGame, kFullResult,
        [](SheetNumbers& s) {
            s[At("F1")] = 0;
            Shift(s, 45, -1);
        },
        Edit::Kind::Missing, "move 44 was not written: 44 on F1, and 44 to 59 go up by one");
    add(
        "a stray number on a starting square", kFullGame, kFullResult,
        [](SheetNumbers& s) { s[At("D4")] = 12; }, Edit::Kind::Stray, "clear the stray 12 on D4");
    add(
        "two numbers far apart swapped on squares that are not neighbours", kFullGame, kFullResult,
        [](SheetNumbers& s) { std::swap(s[At("C5")], s[At("E2")]); }, Edit::Kind::FarSwap,
        "swap 12 on E2 and 37 on C5");
    add(
        "two numbers far apart swapped, the first played where it can be: it shows only later",
        kFullGame, kFullResult, [](SheetNumbers& s) { std::swap(s[At("A3")], s[At("A6")]); },
        Edit::Kind::FarSwap, "swap 31 on A6 and 56 on A3");
    add(
        "a number with its digits reversed", kFullGame, kFullResult,
        [](SheetNumbers& s) { s[At("C5")] = 21; }, Edit::Kind::Reversed,
        "C5: 21 should be 12, its digits the other way round");
    add(
        "a number misread as one no digit slip explains", kFullGame, kFullResult,
        [](SheetNumbers& s) { s[At("H4")] = 52; }, Edit::Kind::Digit, "read 52 on H4 as 23");
    add(
        "a number written two squares from its own", kWipeOut, kWipeOutResult,
        [](SheetNumbers& s) {
            s[At("G3")] = 0;
            s[At("E1")] = 29;
        },
        Edit::Kind::Moved, "move 29 from E1 to G3");
    add(
        "a run of a row written one square to the left", kWipeOut, kWipeOutResult,
        [](SheetNumbers& s) {
            s[At("F3")] = 29;
            s[At("G3")] = 24;
            s[At("H3")] = 0;
        },
        Edit::Kind::Shift, "row 3, F3 to G3: every number one square to the right");
    add(
        "a run of a column written one square up", kWipeOut, kWipeOutResult,
        [](SheetNumbers& s) {
            for (const char* square : {"G2", "G3", "G4", "G5", "G6", "G7"}) {
                const Square below = Square::At(Square::FromName(square)->Row() + 1,
                                                Square::FromName(square)->Col());
                s[At(square)] = s[static_cast<std::size_t>(below.Cell())];
            }
            s[At("G8")] = 0;
        },
        Edit::Kind::Shift, "column G, G2 to G7: every number one square down");
    add(
        "a number on the neighbouring square, a starting one", kFullGame, kFullResult,
        [](SheetNumbers& s) {
            s[At("F5")] = 0;
            s[At("E5")] = 1;
        },
        Edit::Kind::Neighbour, "move 1 from E5 to F5");
    return cases;
}

TEST(Suggest, EachSlipIsPutRightFirstAndSaidInWords) {
    for (const SlipCase& c : SlipCases()) {
        // The slip must show on the sheet; a sound sheet gets no suggestions, and the case would
        // test nothing.
        ASSERT_FALSE(IsSound(c.sheet, c.result)) << c.what;
        const SearchResult found = Suggest(c.sheet, Options(c.result));
        ASSERT_FALSE(found.suggestions.empty()) << c.what;
        const Suggestion& first = found.suggestions.front();
        EXPECT_EQ(first.moves, c.game) << c.what;
        // Stops the test here unless there is exactly one edit, since the next lines index it.
        ASSERT_EQ(first.edits.size(), 1U) << c.what;
        EXPECT_EQ(first.edits[0].kind, c.kind) << c.what;
        EXPECT_EQ(first.edits[0].text, c.text) << c.what;
        EXPECT_EQ(first.result, c.result) << c.what;
        EXPECT_EQ(first.matchesResult, true) << c.what;
        EXPECT_EQ(first.sheet, test::GameSheet(c.game)) << c.what;
        EXPECT_FALSE(found.budgetRanOut) << c.what;
    }
}

TEST(Suggest, EditsNameTheCellsTheyChange) {
    SheetNumbers sheet = test::GameSheet(kFullGame);
    std::swap(sheet[At("B3")], sheet[At("D2")]);
    const SearchResult found = Suggest(sheet, Options(kFullResult));
    ASSERT_FALSE(found.suggestions.empty());
    using Cells = std::vector<CellEdit>;
    // Each pair is a cell and the number it should hold after the edit, not the one it holds now.
    // D2 comes first, like 25 on D2 in the edit's text.
    EXPECT_EQ(found.suggestions[0].edits[0].cells,
              (Cells{{static_cast<int>(At("D2")), 26}, {static_cast<int>(At("B3")), 25}}));
}

TEST(Suggest, ASoundSheetGetsNoSuggestion) {
    const SearchResult found = Suggest(test::GameSheet(kFullGame), Options(kFullResult));
    EXPECT_TRUE(found.suggestions.empty());
    // An empty list could also come from a search cut off by the clock, so this shows that the
    // search finished.
    EXPECT_FALSE(found.budgetRanOut);
}

TEST(Suggest, ThePapersResultDecidesBetweenRepairs) {
    // 59 and 60 swapped replays both ways; only the paper's result tells which was played.
    SheetNumbers sheet = test::GameSheet(kFullGame);
    sheet[At("B7")] = 0;
    const SearchResult without = Suggest(sheet, Options(std::nullopt));
    ASSERT_FALSE(without.suggestions.empty());
    // With no result to compare against, the answer must be absent rather than false.
    for (const Suggestion& s : without.suggestions)
        EXPECT_EQ(s.matchesResult, std::nullopt) << s.moves;

    const SearchResult with = Suggest(sheet, Options(kFullResult));
    ASSERT_FALSE(with.suggestions.empty());
    EXPECT_EQ(with.suggestions[0].moves, kFullGame);
    // Those that reach the paper's result come first.
    bool reached = true;
    for (const Suggestion& s : with.suggestions) {
        ASSERT_TRUE(s.matchesResult.has_value());
        EXPECT_EQ(*s.matchesResult, s.result == kFullResult);
        // `reached` carries the previous suggestion's answer, so true, true, false passes, while a
        // true after a false fails.
        EXPECT_TRUE(reached || !*s.matchesResult)
            << "a repair that reaches the result after one that does not";
        reached = *s.matchesResult;
    }
}

// Moves 47, 48 and 49 of a real game written one square round, on A8, G6 and G7: two slips. A
// swap of 46 and 48 alone also gives a sound game with the paper's count, and is far likelier than
// the two swaps that give the game played; but such a one-edit repair of a two-slip sheet is wrong
// far more often than one in a hundred, so it is not sure. Only 47 and 48 swapped is one slip, and
// its repair is.
TEST(Suggest, NoSureRepairWhereTwoSlipsReachTheSameCount) {
    const std::string game =
        "F5D6C3D3C4F4C5B3C2E3D2C6B4A3G3G4F3C1B5F2E2A4E1E6F6B6E7F7C7C8D7H3A6A5A2B7F8D1F1D8E8B2"
        "H5H4H2G5G6G7A8B8A7H6H7H8G8H1B1A1G1G2";
    const DiscCount result{30, 34};
    SheetNumbers twoSlips = test::GameSheet(game);
    twoSlips[At("A8")] = 47;
    twoSlips[At("G6")] = 48;
    twoSlips[At("G7")] = 49;
    const SearchResult found = Suggest(twoSlips, Options(result));
    ASSERT_FALSE(found.suggestions.empty());
    const Suggestion& first = found.suggestions.front();
    EXPECT_EQ(first.edits.size(), 1U);
    EXPECT_EQ(first.matchesResult, true);
    EXPECT_NE(first.moves, game);
    EXPECT_FALSE(first.sure);

    SheetNumbers oneSlip = test::GameSheet(game);
    oneSlip[At("G6")] = 48;
    oneSlip[At("G7")] = 47;
    const SearchResult one = Suggest(oneSlip, Options(result));
    ASSERT_FALSE(one.suggestions.empty());
    EXPECT_EQ(one.suggestions.front().moves, game);
    EXPECT_TRUE(one.suggestions.front().sure);
}

// Moves 30 and 31 swapped: the one swap is far likelier than anything else the ranking finds, but
// two swaps of neighbours in the opening and the ending reach the same count with another game,
// so the repair is not sure. That rival is listed with its share, so the first never shows the
// whole probability while it is not sure.
TEST(Suggest, TheRivalThatLeavesARepairUnsureIsListedWithItsShare) {
    SheetNumbers sheet = test::GameSheet(kFullGame);
    sheet[At("A5")] = 31;
    sheet[At("A3")] = 30;
    const SearchResult found = Suggest(sheet, Options(kFullResult));
    ASSERT_GE(found.suggestions.size(), 2U);
    const Suggestion& first = found.suggestions.front();
    EXPECT_EQ(first.moves, kFullGame);
    EXPECT_FALSE(first.sure);
    EXPECT_LT(first.probability, 1.0);
    const auto rival = std::find_if(
        found.suggestions.begin() + 1, found.suggestions.end(), [&](const Suggestion& s) {
            return s.result == first.result && s.moves != first.moves && s.edits.size() == 2;
        });
    ASSERT_NE(rival, found.suggestions.end());
    EXPECT_GT(rival->probability, 0.0);
    double sum = 0;
    for (const Suggestion& s : found.suggestions) sum += s.probability;
    EXPECT_LE(sum, 1.0 + 1e-9);
}

// Two swaps of two numbers each give a sound game with the paper's count: the same slip, as likely
// on paper. Only the games tell them apart, and the one that was played is the one of better
// moves: in the middle game by the evaluation, near the end by the exact score.
TEST(Suggest, TheBetterPlayedOfTwoEqualRepairsComesFirst) {
    struct Case {
        const char* what;
        const char* game;
        DiscCount result;
        int swapped;  // this number and the next are swapped on the paper
    };
    const Case cases[] = {
        {"43 and 44 swapped; 54 and 55 swapped gives 32-32 too",
         "F5D6C3D3C4F4F6B4F3E6E3F2D2G5G6G4H5F7H6G3H3H4F1C2B3D1C1E1E2A3E8G2E7G1C7D7C8F8C6C5B5D8G8"
         "G7A5A6B2A1B1A2A4B6B7A8A7B8H8H7H1H2",
         {32, 32},
         43},
        {"56 and 57 swapped; 59 and 60 swapped gives 41-23 too",
         "F5D6C4G5F6F4F3D3C3G6E3E6H5G3G4F2C5H6E2E1H3C6E7D2H4H2C2F7D7B6B4B5B3A4A3A5C7F8E8A2C1C8D8"
         "G2F1D1B7A8B8B1A1G1H1A6A7H7G7B2G8H8",
         {41, 23},
         56},
    };
    for (const Case& c : cases) {
        SheetNumbers sheet = test::GameSheet(c.game);
        const auto low = std::find(sheet.begin(), sheet.end(), c.swapped);
        const auto high = std::find(sheet.begin(), sheet.end(), c.swapped + 1);
        std::iter_swap(low, high);
        const SearchResult found = Suggest(sheet, Options(c.result));
        ASSERT_GE(found.suggestions.size(), 2U) << c.what;
        const Suggestion& first = found.suggestions.front();
        EXPECT_EQ(first.moves, c.game) << c.what;
        ASSERT_EQ(first.edits.size(), 1U) << c.what;
        EXPECT_EQ(first.edits.front().kind, Edit::Kind::Swap) << c.what;
        // The rival is still listed, with the same count and the same kind of slip.
        const auto rival = std::find_if(found.suggestions.begin() + 1, found.suggestions.end(),
                                        [&](const Suggestion& s) {
                                            return s.result == c.result && s.edits.size() == 1 &&
                                                   s.edits.front().kind == Edit::Kind::Swap;
                                        });
        ASSERT_NE(rival, found.suggestions.end()) << c.what;
        EXPECT_GT(first.probability, rival->probability) << c.what;
    }
}

TEST(Suggest, AResultNoRepairReachesStillListsTheRepairs) {
    SheetNumbers sheet = test::GameSheet(kFullGame);
    std::swap(sheet[At("B3")], sheet[At("D2")]);
    // A score the played game did not end with. One edit still restores that game, so it must come
    // first, though marked as missing the result.
    SearchOptions options = Options(DiscCount{0, 64});
    options.maxEdits = 1;
    const SearchResult found = Suggest(sheet, options);
    ASSERT_FALSE(found.suggestions.empty());
    EXPECT_EQ(found.suggestions[0].moves, kFullGame);
    for (const Suggestion& s : found.suggestions) EXPECT_EQ(s.matchesResult, false);
}

// The numbers an edit's words say stand on a square ("25 on E2", "36 from D3", "B4: 21 should
// be 12") that are not what the paper shows there; a move not written names the empty square it
// goes on.
std::vector<std::string> NumbersNotOnThePaper(const Edit& edit, const SheetNumbers& paper) {
    std::vector<std::string> words;
    std::istringstream in(edit.text);
    for (std::string word; in >> word;) {
        while (!word.empty() && (word.back() == ',' || word.back() == ';')) word.pop_back();
        words.push_back(word);
    }
    auto isNumber = [](const std::string& w) {
        return !w.empty() &&
               std::all_of(w.begin(), w.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    auto isSquare = [](const std::string& w) { return Square::FromName(w).has_value(); };
    std::vector<std::string> wrong;
    auto check = [&](const std::string& number, const std::string& square) {
        if (std::to_string(paper[At(square.c_str())]) != number)
            wrong.push_back(number + " on " + square);
    };
    for (std::size_t i = 0; i + 2 < words.size(); ++i) {
        const std::string& w = words[i];
        if (isNumber(w) &&
            (words[i + 1] == "from" ||
             (words[i + 1] == "on" && edit.kind != Edit::Kind::Missing)) &&
            isSquare(words[i + 2]))
            check(w, words[i + 2]);
        if (w.size() > 1 && w.back() == ':' && isSquare(w.substr(0, w.size() - 1)) &&
            isNumber(words[i + 1]) && (words[i + 2] == "should" || words[i + 2] == "stays"))
            check(words[i + 1], w.substr(0, w.size() - 1));
    }
    return wrong;
}

// On sheets with up to three slips: every suggestion replays completely to its moves and summary,
// gives its sheet from the edits, and no two give the same game; the likeliest come first, with
// shares of the probability that add up to no more than one, and only the first may be sure. Its
// words name the numbers the paper shows.
TEST(Suggest, EverySuggestionKeepsItsPromises) {
    const auto games = test::ReadTournamentGames(VELMO_TEST_DATA_DIR "/tournament-games-2024.tsv");
    ASSERT_FALSE(games.empty());
    std::mt19937 random(7);
    for (int i = 0; i < 60; ++i) {
        const auto& game = games[static_cast<std::size_t>(i * 37) % games.size()];
        SheetNumbers sheet = test::GameSheet(game.moves);
        for (int slips = 1 + i % 3; slips > 0;) {
            slips -= test::InjectSlip(sheet, test::kAllSlips[random() % 7], random) ? 1 : 0;
        }
        const DiscCount result{game.blackScore, game.whiteScore};
        const std::optional<DiscCount> paper = i % 2 == 0 ? std::optional(result) : std::nullopt;
        const SearchResult found = Suggest(sheet, Options(paper));
        std::set<std::string> games;
        double probability = 1;
        double shares = 0;
        for (std::size_t k = 0; k < found.suggestions.size(); ++k) {
            const Suggestion& s = found.suggestions[k];
            EXPECT_EQ(ApplyEdits(sheet, s.edits), s.sheet);
            for (const Edit& edit : s.edits) {
                EXPECT_EQ(NumbersNotOnThePaper(edit, sheet), std::vector<std::string>{})
                    << edit.text;
            }
            EXPECT_TRUE(IsSound(s.sheet, std::nullopt)) << s.moves;
            const Replay replay = ReplaySheet(s.sheet);
            EXPECT_EQ(s.summary, std::to_string(replay.movesPlayed) + ": " +
                                     std::to_string(replay.discs.black) + "-" +
                                     std::to_string(replay.discs.white));
            EXPECT_EQ(s.result, ScoreWithEmpties(replay.discs));
            EXPECT_TRUE(games.insert(s.moves).second) << "the same game twice: " << s.moves;
            // Likeliest first, each a share of the whole.
            EXPECT_GT(s.probability, 0);
            EXPECT_LE(s.probability, probability) << "a likelier repair after a less likely one";
            probability = s.probability;
            shares += s.probability;
            EXPECT_TRUE(k == 0 || !s.sure) << "only the first repair can be sure";
            if (s.sure) {
                EXPECT_NE(s.matchesResult, false) << "sure of a repair that misses the result";
            }
        }
        EXPECT_LE(shares, 1 + 1e-9);
        if (found.ambiguous) {
            EXPECT_FALSE(found.suggestions.front().sure);
            EXPECT_FALSE(found.differingSquares.empty());
        }
    }
}

TEST(Suggest, StopsAtItsBudgetAndSaysSo) {
    // Many slips: no repair within three edits, and more sheets to try than the budget allows.
    const auto games = test::ReadTournamentGames(VELMO_TEST_DATA_DIR "/tournament-games-2024.tsv");
    ASSERT_FALSE(games.empty());
    SheetNumbers sheet = test::GameSheet(games[5].moves);
    for (const char* name : {"C1", "D1", "E1", "F1", "G1"}) sheet[At(name)] = 0;
    SearchOptions options = Options(std::nullopt);
    options.budget = std::chrono::milliseconds(20);
    options.maxEdits = 6;
    // A steady clock, so that a change of the system time cannot distort the measurement.
    const auto start = std::chrono::steady_clock::now();
    const SearchResult found = Suggest(sheet, options);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(found.budgetRanOut);
    // Generous against a loaded machine; the point is that it stops at all.
    EXPECT_LT(took, std::chrono::seconds(2));
}

TEST(Suggest, LimitsOnEditsAndSuggestions) {
    SheetNumbers sheet = test::GameSheet(kFullGame);
    sheet[At("B7")] = 0;
    SearchOptions options = Options(std::nullopt);
    options.maxEdits = 0;
    // The sheet does have a slip, so the empty list comes from the limit of no edits.
    EXPECT_TRUE(Suggest(sheet, options).suggestions.empty());
    options.maxEdits = 3;
    options.top = 2;
    // Exactly two, so this also needs the sheet to have at least two repairs within three edits.
    EXPECT_EQ(Suggest(sheet, options).suggestions.size(), 2U);
    options.top = 0;
    EXPECT_TRUE(Suggest(sheet, options).suggestions.empty());
}

}  // namespace
}  // namespace velmo::repair

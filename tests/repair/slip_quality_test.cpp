// How often the search puts the game that was played first, or among the first few, and how
// often a repair it calls sure is the game, on the 2025 tournament games copied by the slip
// generator: a model of the slips written apart from the search (tests/support/slip_generator),
// with a fixed seed that no tuning used. Not the 2024 games: the evaluation that weighs how well
// a repair's game is played was fitted on them. Only sheets that show their slip count. The rates
// are printed per kind of slip; VELMO_QUALITY_SAMPLE=N runs N sheets a case instead,
// VELMO_QUALITY_SEED=S other sheets (for tuning, never the test's own), and
// VELMO_QUALITY_VERBOSE=1 prints every sheet whose game was missed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iomanip>
#include <iostream>
#include <map>
#include <set>

#include "repair/diagnosis.h"
#include "repair/suggest.h"
#include "sheets.h"
#include "slip_generator.h"
#include "slip_injection.h"

namespace velmo::repair {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

constexpr unsigned kSeed = 16016;

struct QualityCase {
    const char* name;
    int slips;
    bool paper;
    // The played game must be among the first `within` suggestions in at least `floor` of the
    // sheets.
    int within;
    double floor;
    int sample;
};

void PrintTo(const QualityCase& c, std::ostream* out) { *out << c.name; }

// The targets are 97 %, 99.5 %, 93 %, 85 % and 97 %; the floors sit a little under what the
// search reaches on these sheets (see the README).
const QualityCase kCases[] = {
    {"OneSlipWithResultFirst", 1, true, 1, 0.975, 1000},
    {"OneSlipWithResultFirstThree", 1, true, 3, 0.995, 1000},
    {"TwoSlipsWithResultFirstThree", 2, true, 3, 0.96, 400},
    {"ThreeSlipsWithResultFirstFive", 3, true, 5, 0.93, 300},
    {"OneSlipFirstThree", 1, false, 3, 0.985, 1000},
};

struct Tally {
    int hits = 0;
    int sheets = 0;
    void Add(bool hit) {
        hits += hit ? 1 : 0;
        ++sheets;
    }
    double Rate() const { return sheets == 0 ? 1.0 : static_cast<double>(hits) / sheets; }
};

std::ostream& operator<<(std::ostream& out, const Tally& t) {
    return out << t.hits << " of " << t.sheets << " (" << std::fixed << std::setprecision(1)
               << 100 * t.Rate() << " %)";
}

class SlipQuality : public ::testing::TestWithParam<QualityCase> {};

TEST_P(SlipQuality, PlayedGameRanksHighAndSureIsRight) {
    const QualityCase& c = GetParam();
    static const auto games =
        test::ReadTournamentGames(VELMO_TEST_DATA_DIR "/tournament-games-2025.tsv");
    ASSERT_GT(games.size(), 2000U);
    int sample = kSanitized ? c.sample / 10 : c.sample;
    if (const char* s = std::getenv("VELMO_QUALITY_SAMPLE")) sample = std::atoi(s);
    unsigned seed = kSeed;
    if (const char* s = std::getenv("VELMO_QUALITY_SEED"))
        seed = static_cast<unsigned>(std::atol(s));

    test::SlipGenerator generator(seed + static_cast<unsigned>(c.slips) * 7 + (c.paper ? 1 : 0));
    std::map<std::string, Tally> byKind;
    Tally all;
    Tally sure;          // of the sheets with a sure first repair: it was the game
    Tally sureCoverage;  // of all sheets: the first repair was sure
    int budgetRanOut = 0;
    // Missed sheets where the first repair and the played game are a tie: the same final count,
    // slips of the same kinds, and as likely to within a factor of two. Nothing but the paper
    // tells them apart, so they stay misses; but the list must say that the players decide.
    int ties = 0;
    int tiesNotShown = 0;
    for (int tries = 0; all.sheets < sample && tries < 20 * sample; ++tries) {
        const auto& game = games[std::uniform_int_distribution<std::size_t>(
            0, games.size() - 1)(generator.Random())];
        const SheetNumbers played = test::GameSheet(game.moves);
        SheetNumbers sheet = played;
        const DiscCount result{game.blackScore, game.whiteScore};
        const std::optional<DiscCount> paper = c.paper ? std::optional(result) : std::nullopt;
        std::set<std::string> kinds;
        std::string slips;
        // A sheet shows its slip count when each of its slips, made alone on the played game,
        // shows: a swap of the last two moves that ends with the same count is no slip anyone
        // can find. The same slip alone is the one a copy of the generator makes.
        bool shows = true;
        for (int s = 0; s < c.slips; ++s) {
            test::SlipGenerator alone = generator;
            SheetNumbers single = played;
            alone.MakeSlip(single);
            shows = shows && test::ShowsSlip(single, paper);
            const std::string kind = generator.MakeSlip(sheet);
            kinds.insert(kind);
            slips += (s > 0 ? "+" : "") + kind;
        }
        if (!shows || !test::ShowsSlip(sheet, paper)) continue;
        SearchOptions options;
        options.top = 5;
        options.paper = paper;
        options.budget = std::chrono::milliseconds(kSanitized ? 20000 : 2000);
        const SearchResult found = Suggest(sheet, options);
        budgetRanOut += found.budgetRanOut ? 1 : 0;
        bool hit = false;
        for (int i = 0; i < c.within && i < static_cast<int>(found.suggestions.size()); ++i)
            hit = hit || found.suggestions[static_cast<std::size_t>(i)].moves == game.moves;
        all.Add(hit);
        bool tie = false;
        if (!hit && !found.suggestions.empty()) {
            const Suggestion& first = found.suggestions.front();
            for (const Suggestion& other : found.suggestions) {
                if (other.moves != game.moves) continue;
                bool sameKinds = other.edits.size() == first.edits.size();
                for (std::size_t e = 0; sameKinds && e < first.edits.size(); ++e)
                    sameKinds = other.edits[e].kind == first.edits[e].kind;
                if (sameKinds && other.result == first.result &&
                    2 * other.probability >= first.probability)
                    tie = true;
            }
        }
        ties += tie ? 1 : 0;
        tiesNotShown += tie && !found.ambiguous ? 1 : 0;
        for (const std::string& kind : kinds) byKind[kind].Add(hit);
        const bool isSure = !found.suggestions.empty() && found.suggestions.front().sure;
        sureCoverage.Add(isSure);
        if (isSure) sure.Add(found.suggestions.front().moves == game.moves);
        if ((!hit || (isSure && found.suggestions.front().moves != game.moves)) &&
            std::getenv("VELMO_QUALITY_VERBOSE") != nullptr) {
            std::cout << (hit   ? "sure but wrong "
                          : tie ? "missed on a tie "
                                : "missed ")
                      << slips << " in " << game.moves << "\n";
            for (const auto& s : found.suggestions) {
                std::cout << (s.moves == game.moves ? "* " : "  ") << std::setprecision(3)
                          << s.probability << (s.sure ? " sure" : "") << " " << s.summary
                          << (s.matchesResult.value_or(true) ? "" : " (not the result)") << ":";
                for (const auto& e : s.edits) std::cout << " " << e.text << ";";
                std::cout << "\n";
            }
        }
    }
    ASSERT_GT(all.sheets, sample / 2);
    std::cout << c.name << ": " << all << ", budget ran out " << budgetRanOut
              << ", missed on a tie " << ties << "\n";
    for (const auto& [kind, tally] : byKind) std::cout << "  " << kind << ": " << tally << "\n";
    std::cout << "  sure first repairs: " << sureCoverage << ", of them the game: " << sure << "\n";
    EXPECT_GE(all.Rate(), c.floor);
    EXPECT_EQ(tiesNotShown, 0) << "ties listed without saying that only the players can decide";
    // A sure repair is the game that was played on 99 sheets in 100; where few sheets get one
    // (those of several slips), a wrong one on more than one sheet in a hundred is too many.
    if (sure.sheets >= 100) {
        EXPECT_GE(sure.Rate(), 0.99);
    }
    EXPECT_LE(sure.sheets - sure.hits, all.sheets / 100) << "sure repairs that were not the game";
    // And most sheets with one slip and the paper's result get one.
    if (c.slips == 1 && c.paper && c.within == 1) {
        EXPECT_GE(sureCoverage.Rate(), 0.75);
    }
}

INSTANTIATE_TEST_SUITE_P(Repair, SlipQuality, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<QualityCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace velmo::repair

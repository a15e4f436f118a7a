// How often the search puts the game that was played first, or among the first few, on the 2025
// tournament games copied with slips of each kind (not the 2024 ones: the evaluation that weighs
// a repair's moves was fitted on those). Only sheets that show their slip count. The
// rates are printed per kind of slip; VELMO_QUALITY_SAMPLE=N runs N sheets a case instead, and
// VELMO_QUALITY_VERBOSE=1 prints every sheet whose game was missed with what was found instead.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iomanip>
#include <iostream>
#include <map>
#include <random>
#include <set>

#include "repair/diagnosis.h"
#include "repair/suggest.h"
#include "sheets.h"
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

// CTest lists the case by its name rather than its bytes.
void PrintTo(const QualityCase& c, std::ostream* out) { *out << c.name; }

// The targets are 95 %, 99 %, 95 %, 90 % and 70 %; the floors sit a little under what
// the search reaches on these samples (98 %, 100 %, 100 %, 96 % and 90 % of 400 sheets).
const QualityCase kCases[] = {
    {"OneSlipWithResultFirst", 1, true, 1, 0.96, 400},
    {"OneSlipWithResultFirstThree", 1, true, 3, 0.99, 400},
    {"OneSlipFirstThree", 1, false, 3, 0.98, 400},
    {"TwoSlipsFirstThree", 2, false, 3, 0.93, 400},
    {"ThreeSlipsFirstFive", 3, false, 5, 0.86, 400},
};

class Quality : public ::testing::TestWithParam<QualityCase> {};

TEST_P(Quality, PlayedGameRanksHigh) {
    const QualityCase& c = GetParam();
    static const auto games =
        test::ReadTournamentGames(VELMO_TEST_DATA_DIR "/tournament-games-2025.tsv");
    ASSERT_GT(games.size(), 2000U);
    // The first fifth of the same sheets under the sanitizers, which run the search far slower.
    int sample = kSanitized ? c.sample / 5 : c.sample;
    if (const char* s = std::getenv("VELMO_QUALITY_SAMPLE")) sample = std::atoi(s);

    std::mt19937 random(20240 + static_cast<unsigned>(c.slips) * 7 + (c.paper ? 1 : 0));
    std::map<std::string, std::pair<int, int>> byKind;  // hits, sheets
    int sheets = 0;
    int hits = 0;
    int budgetRanOut = 0;
    for (int tries = 0; sheets < sample && tries < 20 * sample; ++tries) {
        const auto& game =
            games[std::uniform_int_distribution<std::size_t>(0, games.size() - 1)(random)];
        SheetNumbers sheet = test::GameSheet(game.moves);
        std::string kinds;
        for (int s = 0; s < c.slips;) {
            const test::Slip slip =
                test::kAllSlips[std::uniform_int_distribution<int>(0, 6)(random)];
            if (!test::InjectSlip(sheet, slip, random)) continue;
            if (!kinds.empty()) kinds += '+';
            kinds += test::SlipName(slip);
            ++s;
        }
        const DiscCount result{game.blackScore, game.whiteScore};
        const std::optional<DiscCount> paper = c.paper ? std::optional(result) : std::nullopt;
        if (!test::ShowsSlip(sheet, paper)) continue;
        ++sheets;
        SearchOptions options;
        options.maxEdits = std::max(3, c.slips);
        options.top = 5;
        options.paper = paper;
        options.budget = std::chrono::milliseconds(kSanitized ? 60000 : 10000);
        const SearchResult found = Suggest(sheet, options);
        budgetRanOut += found.budgetRanOut ? 1 : 0;
        bool hit = false;
        for (int i = 0; i < c.within && i < static_cast<int>(found.suggestions.size()); ++i) {
            hit = hit || found.suggestions[static_cast<std::size_t>(i)].moves == game.moves;
        }
        hits += hit ? 1 : 0;
        if (!hit && std::getenv("VELMO_QUALITY_VERBOSE") != nullptr) {
            std::cout << "missed " << kinds << " in " << game.moves << "\n";
            for (const auto& f : Diagnose(sheet, paper))
                std::cout << "  | " << PanelText(f) << "\n";
            std::cout << "  sheet";
            for (const auto v : sheet) std::cout << " " << v;
            std::cout << "\n";
            for (const auto& s : found.suggestions) {
                std::cout << "  " << s.summary
                          << (s.matchesResult.value_or(true) ? "" : " (not the result)") << ":";
                for (const auto& e : s.edits) std::cout << " " << e.text << ";";
                std::cout << "\n";
            }
        }
        // With several slips, a sheet counts for each kind of slip it holds.
        std::set<std::string> held;
        for (std::size_t from = 0; from <= kinds.size();) {
            const auto plus = std::min(kinds.find('+', from), kinds.size());
            held.insert(kinds.substr(from, plus - from));
            from = plus + 1;
        }
        for (const std::string& kind : held) {
            byKind[kind].first += hit ? 1 : 0;
            ++byKind[kind].second;
        }
    }
    ASSERT_GT(sheets, sample / 2);
    const double rate = static_cast<double>(hits) / sheets;
    std::cout << c.name << ": " << hits << " of " << sheets << " (" << std::fixed
              << std::setprecision(1) << 100 * rate << " %), budget ran out " << budgetRanOut
              << "\n";
    for (const auto& [kind, k] : byKind) {
        std::cout << "  " << kind << ": " << k.first << " of " << k.second << " ("
                  << 100.0 * k.first / k.second << " %)\n";
    }
    EXPECT_GE(rate, c.floor);
}

INSTANTIATE_TEST_SUITE_P(Repair, Quality, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<QualityCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace velmo::repair

/*
 * Times VerifySheet on one sample game and on a whole tournament file. Both benchmarks fill the
 * ref grid with a game's texts and then pass the full set of controls to VerifySheet. Games are
 * read and turned into sheet texts before the timed loop starts.
 */
#include <benchmark/benchmark.h>

#include "controls/cell_grid.h"
#include "controls/text_box.h"
#include "fake_platform.h"
#include "sheets.h"
#include "verification/verification.h"

namespace {

using namespace velmo;
using namespace velmo::test;

struct Controls {
    CellGrid ref{8, 8};
    CellGrid numeri{16, 4};
    PlainTextBox text1;
    PlainTextBox sequence;
    FakePlatform platform;  // serves pictures from memory
    SheetControls Sheet() { return {ref, numeri, text1, sequence, platform}; }
};

void BM_VerifyFullSheet(benchmark::State& state) {
    Controls c;
    WriteSheet(c.ref, SheetFromMoves(kSampleGame));
    for (auto _ : state) {
        benchmark::DoNotOptimize(VerifySheet(c.Sheet()));
    }
}
BENCHMARK(BM_VerifyFullSheet);

void BM_VerifyAllGamesOf2024(benchmark::State& state) {
    Controls c;
    std::vector<SheetTexts> sheets;
    for (const auto& g : ReadTournamentGames(VELMO_TEST_DATA_DIR "/tournament-games-2024.tsv")) {
        sheets.push_back(SheetFromMoves(g.moves));
    }
    for (auto _ : state) {
        for (const auto& sheet : sheets) {
            // All sheets share one set of controls, so this write must be timed along with the
            // verification.
            WriteSheet(c.ref, sheet);
            benchmark::DoNotOptimize(VerifySheet(c.Sheet()));
        }
    }
    // One iteration covers every sheet, so time per game is the iteration time divided by this
    // counter.
    state.counters["games"] = static_cast<double>(sheets.size());
}
BENCHMARK(BM_VerifyAllGamesOf2024)->Unit(benchmark::kMillisecond);

}  // namespace

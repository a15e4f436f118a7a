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
    GameState game;
    SheetControls Sheet() { return {ref, numeri, text1, sequence, platform}; }
};

void BM_VerifyFullSheet(benchmark::State& state) {
    Controls c;
    WriteSheet(c.ref,
               SheetFromMoves("F5D6C3D3C4F4F6G5E6F7D7C5G3F3C6E7F8B4G6B6E8C7H4C8B3D2D8G8A4A5"
                              "A3B5G4E3F2G2E2E1C1D1H1G1C2F1G7B2A1A2B1H8H7H6H5H2H3A6A7A8B7B8"));
    for (auto _ : state) {
        VerificaReferto(c.game, c.Sheet());
        benchmark::DoNotOptimize(c.game.LastValidMove);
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
            WriteSheet(c.ref, sheet);
            VerificaReferto(c.game, c.Sheet());
        }
        benchmark::DoNotOptimize(c.game.LastValidMove);
    }
    state.counters["games"] = static_cast<double>(sheets.size());
}
BENCHMARK(BM_VerifyAllGamesOf2024)->Unit(benchmark::kMillisecond);

}  // namespace

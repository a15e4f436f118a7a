// The repair search on the 2024 games with one, two and three slips made by the slip generator
// (every kind it knows, a fixed seed, only sheets that show their slip), one sheet per iteration,
// with the median and the 95th percentile of the sheets' CPU times as counters. Beside it, as a
// floor, a plain replay of the same sheets, and velmo-cli suggest as a whole process on Isaac files
// of them.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>

#include "records/writer.h"
#include "repair/suggest.h"
#include "sheets.h"
#include "slip_generator.h"
#include "slip_injection.h"
#include "text/number_text.h"

extern char** environ;

namespace {

using namespace velmo;

constexpr int kSheetsPerCase = 200;

struct BrokenSheet {
    SheetNumbers sheet;
    DiscCount result;
};

const std::vector<BrokenSheet>& Sheets(int slips) {
    static std::array<std::vector<BrokenSheet>, 4> sheets;
    auto& out = sheets[static_cast<std::size_t>(slips)];
    if (!out.empty()) return out;
    const auto games = test::ReadTournamentGames(VELMO_TEST_DATA_DIR "/tournament-games-2024.tsv");
    test::SlipGenerator generator(1000 + static_cast<unsigned>(slips));
    while (static_cast<int>(out.size()) < kSheetsPerCase && !games.empty()) {
        const auto& game = games[generator.Random()() % games.size()];
        SheetNumbers sheet = test::GameSheet(game.moves);
        for (int s = 0; s < slips; ++s) generator.MakeSlip(sheet);
        if (test::ShowsSlip(sheet, std::nullopt))
            out.push_back({sheet, {game.blackScore, game.whiteScore}});
    }
    return out;
}

// The median, the 95th percentile and the slowest of the timed runs, as counters named
// `prefix` + "p50_ms" and so on.
void ReportPercentiles(benchmark::State& state, std::vector<double>& ms,
                       const std::string& prefix = {}) {
    std::sort(ms.begin(), ms.end());
    auto at = [&](double q) {
        return ms[std::min(ms.size() - 1,
                           static_cast<std::size_t>(q * static_cast<double>(ms.size())))];
    };
    state.counters[prefix + "p50_ms"] = at(0.50);
    state.counters[prefix + "p95_ms"] = at(0.95);
    state.counters[prefix + "max_ms"] = ms.back();
}

// This thread's CPU time in milliseconds: a sheet's own time, whatever else the machine runs.
double CpuMilliseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// Runs `run` once per iteration on the next sheet and reports the percentiles of the sheets'
// CPU times.
template <typename Run>
void Timed(benchmark::State& state, const std::vector<BrokenSheet>& sheets, Run run) {
    std::vector<double> ms;
    std::size_t next = 0;
    for (auto _ : state) {
        const double start = CpuMilliseconds();
        run(sheets[next].sheet, sheets[next].result);
        ms.push_back(CpuMilliseconds() - start);
        next = (next + 1) % sheets.size();
    }
    ReportPercentiles(state, ms, "cpu_");
}

// Arguments: the number of slips, and 1 to give the search the paper's result.
void BM_Suggest(benchmark::State& state) {
    const auto& sheets = Sheets(static_cast<int>(state.range(0)));
    repair::SearchOptions options;
    options.budget = std::chrono::milliseconds(1000);
    int budgetRanOut = 0;
    Timed(state, sheets, [&](const SheetNumbers& sheet, DiscCount paper) {
        if (state.range(1) != 0) options.paper = paper;
        const repair::SearchResult result = repair::Suggest(sheet, options);
        budgetRanOut += result.budgetRanOut ? 1 : 0;
        benchmark::DoNotOptimize(result.suggestions.data());
    });
    state.counters["budget_ran_out"] = budgetRanOut;
}
BENCHMARK(BM_Suggest)
    ->ArgsProduct({{1, 2, 3}, {0, 1}})
    ->ArgNames({"slips", "result"})
    ->Iterations(kSheetsPerCase)
    ->Unit(benchmark::kMillisecond);

// The floor: one plain replay of each sheet.
void BM_ReplayFloor(benchmark::State& state) {
    const auto& sheets = Sheets(static_cast<int>(state.range(0)));
    Timed(state, sheets, [](const SheetNumbers& sheet, DiscCount) {
        benchmark::DoNotOptimize(ReplaySheet(sheet).movesPlayed);
    });
}
BENCHMARK(BM_ReplayFloor)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Iterations(kSheetsPerCase)
    ->Unit(benchmark::kMicrosecond);

// velmo-cli suggest on an Isaac file of each sheet, process start included.
void BM_CommandLine(benchmark::State& state) {
    const auto& sheets = Sheets(static_cast<int>(state.range(0)));
    const auto folder =
        std::filesystem::temp_directory_path() / ("velmo-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::vector<std::string> files;
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        records::GameRecord game;
        game.cells.emplace();
        for (std::size_t c = 0; c < 64; ++c) {
            if (sheets[i].sheet[c] > 0) (*game.cells)[c] = TwoDigitText(sheets[i].sheet[c]);
        }
        files.push_back((folder / ("sheet" + std::to_string(i) + ".txt")).string());
        std::ofstream(files.back(), std::ios::binary) << records::IsaacBytes(game).bytes;
    }
    std::size_t next = 0;
    std::vector<double> ms;
    for (auto _ : state) {
        const std::string& file = files[next];
        next = (next + 1) % files.size();
        std::vector<std::string> args = {VELMO_CLI, "suggest", file};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        const auto start = std::chrono::steady_clock::now();
        pid_t pid = 0;
        if (posix_spawn(&pid, VELMO_CLI, &actions, nullptr, argv.data(), environ) != 0) {
            state.SkipWithError("cannot start velmo-cli");
            break;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
        posix_spawn_file_actions_destroy(&actions);
    }
    std::filesystem::remove_all(folder);
    if (ms.empty()) return;
    ReportPercentiles(state, ms);
}
BENCHMARK(BM_CommandLine)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Iterations(kSheetsPerCase)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

// The endgame solver, one thread: the shared test positions of 14 to 22 empties, and real
// positions at 24 empties of the 2025 WTHOR file (every 84th game from the first, 24 of them, a
// sample no tuning touched: the evaluation is fitted on the 2024 games, and the search was tuned
// on other games of 2025). Each position is solved with an empty table; the median and the 95th
// percentile of the times, the nodes and the nodes a second are counters, all in processor
// time. Beside them, the floor: the plain alpha-beta of tests/support on the 14-empty
// positions, its node counts and nodes a second, and the solver on the same positions.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "plain_solver.h"
#include "records/reader.h"
#include "solve/game_position.h"
#include "solve/solver.h"

namespace {

using namespace velmo;

struct Shared {
    Position position;
    int empties = 0;
};

std::vector<Shared> SharedPositions(int low, int high) {
    std::ifstream in(VELMO_TEST_DATA_DIR "/solve/endgame-positions.tsv");
    std::vector<Shared> out;
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string number, board, toMove;
        int empties = 0;
        fields >> number >> board >> toMove >> empties;
        if (empties < low || empties > high) continue;
        Shared s;
        s.position.board = Board{};
        for (int cell = 0; cell < 64; ++cell) {
            const std::uint64_t bit = std::uint64_t{1} << cell;
            if (board[cell] == 'X') s.position.board.black |= bit;
            if (board[cell] == 'O') s.position.board.white |= bit;
        }
        s.position.toMove = toMove == "X" ? Side::Black : Side::White;
        s.empties = empties;
        out.push_back(s);
    }
    return out;
}

std::vector<Position> WthorPositions(int empties, int every) {
    std::vector<Position> out;
    int index = 0;
    records::ReadGames(VELMO_TEST_DATA_DIR "/wthor/WTH_2025.wtb",
                       {[&](records::GameRecord&& game) {
                            if (index++ % every != 0) return true;
                            const auto at = solve::PositionAtEmpties(game.moves, empties);
                            if (at.position) out.push_back(*at.position);
                            return true;
                        },
                        {}});
    return out;
}

// The processor time of this thread: a loaded machine makes the clock on the wall run on while
// the search waits for the core.
double CpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

double At(std::vector<double> values, double q) {
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1,
                           static_cast<std::size_t>(q * static_cast<double>(values.size())))];
}

// Solves every position once per iteration, a fresh table each time.
void SolveAll(benchmark::State& state, const std::vector<Position>& positions) {
    std::vector<double> seconds;
    std::uint64_t nodes = 0;
    double total = 0;
    for (auto _ : state) {
        for (const Position& position : positions) {
            solve::Solver solver;
            const double start = CpuSeconds();
            const solve::Solution solution = solver.Solve(position);
            const double took = CpuSeconds() - start;
            benchmark::DoNotOptimize(solution.score);
            seconds.push_back(took);
            nodes += solution.nodes;
            total += took;
        }
    }
    state.counters["positions"] = static_cast<double>(positions.size());
    state.counters["p50_s"] = At(seconds, 0.50);
    state.counters["p95_s"] = At(seconds, 0.95);
    state.counters["max_s"] = At(seconds, 1.0);
    state.counters["nodes_per_pos"] =
        static_cast<double>(nodes) / static_cast<double>(seconds.size());
    state.counters["Mnodes_per_s"] = static_cast<double>(nodes) / total / 1e6;
}

void BM_SolveShared14To22(benchmark::State& state) {
    std::vector<Position> positions;
    for (const Shared& s : SharedPositions(14, 22)) positions.push_back(s.position);
    SolveAll(state, positions);
}
BENCHMARK(BM_SolveShared14To22)->Unit(benchmark::kSecond)->Iterations(1);

void BM_SolveShared14(benchmark::State& state) {
    std::vector<Position> positions;
    for (const Shared& s : SharedPositions(14, 14)) positions.push_back(s.position);
    SolveAll(state, positions);
}
BENCHMARK(BM_SolveShared14)->Unit(benchmark::kMillisecond)->Iterations(3);

// The floor: plain alpha-beta on the rules' Board, the same 14-empty positions.
void BM_PlainAlphaBetaShared14(benchmark::State& state) {
    const std::vector<Shared> shared = SharedPositions(14, 14);
    std::uint64_t nodes = 0;
    double total = 0;
    std::vector<double> seconds;
    for (auto _ : state) {
        for (const Shared& s : shared) {
            test::PlainSearch plain;
            const double start = CpuSeconds();
            benchmark::DoNotOptimize(plain.Score(s.position));
            const double took = CpuSeconds() - start;
            seconds.push_back(took);
            nodes += plain.nodes;
            total += took;
        }
    }
    state.counters["positions"] = static_cast<double>(shared.size());
    state.counters["p50_s"] = At(seconds, 0.50);
    state.counters["nodes_per_pos"] =
        static_cast<double>(nodes) / static_cast<double>(seconds.size());
    state.counters["Mnodes_per_s"] = static_cast<double>(nodes) / total / 1e6;
}
BENCHMARK(BM_PlainAlphaBetaShared14)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SolveWthor2025At24(benchmark::State& state) { SolveAll(state, WthorPositions(24, 84)); }
BENCHMARK(BM_SolveWthor2025At24)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

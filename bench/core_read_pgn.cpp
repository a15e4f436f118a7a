// Reading PGN: the 2,833 games of 2024 written as PGN and repeated, read by the PGN reader, beside
// the same bytes split into lines and nothing more (the floor every text reader pays) and the
// same games read from a move list. One process, one core: taskset -c N.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "records/reader.h"
#include "records/writer.h"

namespace {

constexpr int kRepeats = 10;  // 2,833 × 10 = 28,330 games

struct Corpus {
    std::string pgn;
    std::string moveList;
    std::int64_t games = 0;
    std::string error;

    Corpus() {
        std::vector<velmo::records::GameRecord> records;
        const velmo::records::ReadOutcome outcome = velmo::records::ReadGames(
            VELMO_TEST_DATA_DIR "/tournament-games-2024.tsv",
            {[&](velmo::records::GameRecord&& game) {
                 // Real files carry a date tag; the reader parses it for the year.
                 game.date = "2024.05.04";
                 records.push_back(std::move(game));
                 return true;
             },
             [&](velmo::records::ReadProblem&& problem) { error = problem.message; }});
        if (!outcome.ok) error = outcome.error;
        std::ostringstream pgnOut;
        std::ostringstream listOut;
        velmo::records::WriteMoveListHeader(listOut);
        for (int k = 0; k < kRepeats; ++k) {
            for (const velmo::records::GameRecord& game : records) {
                velmo::records::WritePgnGame(game, pgnOut);
                velmo::records::WriteMoveListGame(game, listOut);
            }
        }
        pgn = pgnOut.str();
        moveList = listOut.str();
        games = static_cast<std::int64_t>(records.size()) * kRepeats;
    }
};

const Corpus& TheCorpus() {
    static const Corpus corpus;
    return corpus;
}

void PerGame(benchmark::State& state, const std::string& bytes) {
    const Corpus& corpus = TheCorpus();
    state.SetItemsProcessed(state.iterations() * corpus.games);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
    state.counters["per_game"] = benchmark::Counter(
        static_cast<double>(corpus.games),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The floor: the PGN's bytes split into lines, each line's bytes touched once.
void BM_Floor_PgnLines(benchmark::State& state) {
    const Corpus& corpus = TheCorpus();
    if (!corpus.error.empty()) state.SkipWithError(corpus.error.c_str());
    for (auto _ : state) {
        std::istringstream in(corpus.pgn);
        std::string line;
        std::uint64_t sum = 0;
        while (std::getline(in, line)) {
            for (const char c : line) sum += static_cast<unsigned char>(c);
        }
        benchmark::DoNotOptimize(sum);
    }
    PerGame(state, corpus.pgn);
}
BENCHMARK(BM_Floor_PgnLines)->Unit(benchmark::kMillisecond);

// A reader over the corpus's bytes; every game must come out, with its moves.
template <void (*Read)(std::istream&, const velmo::records::GameSinks&)>
void ReadAll(benchmark::State& state, const std::string& bytes) {
    const Corpus& corpus = TheCorpus();
    if (!corpus.error.empty()) state.SkipWithError(corpus.error.c_str());
    std::int64_t games = 0;
    std::int64_t problems = 0;
    std::size_t moves = 0;
    const velmo::records::GameSinks sinks{[&](velmo::records::GameRecord&& game) {
                                              ++games;
                                              moves += game.moves.size();
                                              return true;
                                          },
                                          [&](velmo::records::ReadProblem&&) { ++problems; }};
    for (auto _ : state) {
        games = 0;
        problems = 0;
        std::istringstream in(bytes);
        Read(in, sinks);
        benchmark::DoNotOptimize(moves);
    }
    if (games != corpus.games || problems != 0) {
        state.SkipWithError(("read " + std::to_string(games) + " games and " +
                             std::to_string(problems) + " problems")
                                .c_str());
    }
    PerGame(state, bytes);
}

void BM_ReadPgn(benchmark::State& state) {
    ReadAll<velmo::records::ReadPgn>(state, TheCorpus().pgn);
}
BENCHMARK(BM_ReadPgn)->Unit(benchmark::kMillisecond);

// The same games as a move list, for the cost of the PGN's own syntax.
void BM_ReadMoveList(benchmark::State& state) {
    ReadAll<velmo::records::ReadMoveList>(state, TheCorpus().moveList);
}
BENCHMARK(BM_ReadMoveList)->Unit(benchmark::kMillisecond);

}  // namespace

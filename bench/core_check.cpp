// velmo-cli check over about 100,000 games (the 2,833 games of 2024 repeated), from a move list
// and from WTHOR, reading included, against a plain bitboard replay of the same games written
// here as the floor. One process, one core.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/check_command.h"
#include "records/reader.h"
#include "records/writer.h"
#include "rules/replay.h"
#include "sheets.h"

namespace {

// Times the same games replayed in memory by two replays and read back from two files by the check
// command. The first call of TheCorpus loads the games, tests the floor against the recorded
// results and writes both files; later calls share that one Corpus. The files hold the games
// kRepeats times over, while the in-memory benchmarks loop kRepeats times over one copy, so an
// iteration covers the same number of games in each. PerGame then turns each run into time per
// game.
constexpr int kRepeats = 35;  // 2,833 × 35 = 99,155 games

// The floor: a plain bitboard replay, the way engines commonly write one: for each of the eight
// directions, step from the move over the opponent's discs with a shift and a mask, and keep the
// line when one's own disc closes it. Bit row × 8 + column.
struct PlainBoard {
    // Belongs to the side to move, not to a colour, so the two fields are swapped after each move
    // and each pass.
    std::uint64_t own = 0;
    std::uint64_t opp = 0;
};

// Clears column 0 of every row, where a step to the right lands after wrapping: bit 7 << 1 is bit
// 8, the first cell of the next row. kNotH does the same for column 7 and steps to the left.
constexpr std::uint64_t kNotA = 0xFEFEFEFEFEFEFEFEULL;
constexpr std::uint64_t kNotH = 0x7F7F7F7F7F7F7F7FULL;

// Moves every set bit one cell in direction D; bits that leave the board vanish, so a walk that
// keeps stepping ends at 0. The vertical steps need no mask, since the shift itself drops them.
template <int D>
std::uint64_t Step(std::uint64_t x) {
    if constexpr (D == 0) return (x << 1) & kNotA;
    if constexpr (D == 1) return (x >> 1) & kNotH;
    if constexpr (D == 2) return x << 8;
    if constexpr (D == 3) return x >> 8;
    if constexpr (D == 4) return (x << 9) & kNotA;
    if constexpr (D == 5) return (x << 7) & kNotH;
    if constexpr (D == 6) return (x >> 7) & kNotA;
    if constexpr (D == 7) return (x >> 9) & kNotH;
}

// The walk stops at an own disc, an empty cell or 0 past the edge, and only the own disc makes the
// collected line count. An own disc right beside the move gives an empty line, so 0.
template <int D>
std::uint64_t LineFlips(const PlainBoard& b, std::uint64_t move) {
    std::uint64_t line = 0;
    std::uint64_t x = Step<D>(move);
    while (x & b.opp) {
        line |= x;
        x = Step<D>(x);
    }
    return (x & b.own) ? line : 0;
}

// Walks from all own discs at once. x holds only opponent discs reached without a gap, so an empty
// cell one step further is a legal move.
template <int D>
bool LineMove(const PlainBoard& b, std::uint64_t empty) {
    std::uint64_t x = Step<D>(b.own) & b.opp;
    while (x != 0) {
        const std::uint64_t next = Step<D>(x);
        if (next & empty) return true;
        x = next & b.opp;
    }
    return false;
}

// Returns 0 both for an occupied cell and for a move that turns nothing, so callers can take 0 as
// not playable. The cell must be 0 to 63, or the shift is undefined.
std::uint64_t PlainFlips(const PlainBoard& b, int cell) {
    const std::uint64_t move = std::uint64_t{1} << cell;
    if ((b.own | b.opp) & move) return 0;
    return LineFlips<0>(b, move) | LineFlips<1>(b, move) | LineFlips<2>(b, move) |
           LineFlips<3>(b, move) | LineFlips<4>(b, move) | LineFlips<5>(b, move) |
           LineFlips<6>(b, move) | LineFlips<7>(b, move);
}

bool PlainHasMove(const PlainBoard& b) {
    const std::uint64_t empty = ~(b.own | b.opp);
    return LineMove<0>(b, empty) || LineMove<1>(b, empty) || LineMove<2>(b, empty) ||
           LineMove<3>(b, empty) || LineMove<4>(b, empty) || LineMove<5>(b, empty) ||
           LineMove<6>(b, empty) || LineMove<7>(b, empty);
}

// Black's discs after the game, with empties to the winner; -1 when a move cannot be played.
int PlainReplay(const std::vector<std::uint8_t>& cells) {
    PlainBoard b{0x0000000810000000ULL, 0x0000001008000000ULL};  // Black to move: E4 D5 / D4 E5
    bool blackToMove = true;
    for (std::uint8_t cell : cells) {
        std::uint64_t flips = PlainFlips(b, cell);
        // Passes are not in the list: a move that turns nothing is tried for the other side, but
        // only if the side to move has no move at all. Otherwise a wrong move would pass for a
        // pass.
        if (flips == 0) {
            if (PlainHasMove(b)) return -1;
            std::swap(b.own, b.opp);
            blackToMove = !blackToMove;
            flips = PlainFlips(b, cell);
            if (flips == 0) return -1;
        }
        // The flips must be worked out before this point, and the swap must come last, as it hands
        // the board to the other side.
        b.own |= flips | (std::uint64_t{1} << cell);
        b.opp &= ~flips;
        std::swap(b.own, b.opp);
        blackToMove = !blackToMove;
    }
    // After the last swap, own belongs to whoever would move next, so blackToMove decides which
    // field is Black's.
    int black = std::popcount(blackToMove ? b.own : b.opp);
    const int white = std::popcount(blackToMove ? b.opp : b.own);
    const int empties = 64 - black - white;
    // With 40 to 20 and 4 empties Black gets 44; with 30 to 30 each side gets 2, so 32. When White
    // leads, Black's count stays as it is. The first addition cannot lead into the tie case,
    // because Black is then still ahead.
    if (black > white) black += empties;
    if (black == white) black += empties / 2;
    return black;
}

// Keeps cells and squares in the same game order, one for each replay's input type, and owns the
// folder with both files until it is destroyed.
struct Corpus {
    std::vector<std::vector<std::uint8_t>> cells;  // the 2,833 games
    std::vector<std::vector<velmo::Square>> squares;
    std::filesystem::path folder;
    std::string moveList;
    std::string wthor;
    bool floorAgrees = true;

    Corpus() {
        const auto games =
            velmo::test::ReadTournamentGames(VELMO_TEST_DATA_DIR "/tournament-games-2024.tsv");
        std::vector<velmo::records::GameRecord> records;
        for (const auto& game : games) {
            std::vector<std::uint8_t> c;
            std::vector<velmo::Square> s;
            for (velmo::Square square : velmo::test::SquaresOf(game.moves)) {
                c.push_back(static_cast<std::uint8_t>(square.Cell()));
                s.push_back(square);
            }
            // The floor must be a real replay: it gives every game its recorded result.
            if (PlainReplay(c) != game.blackScore) floorAgrees = false;
            cells.push_back(c);
            squares.push_back(s);
            velmo::records::GameRecord record;
            record.moves = s;
            record.result = velmo::DiscCount{game.blackScore, game.whiteScore};
            record.event = game.event;
            record.black = game.black;
            record.white = game.white;
            records.push_back(record);
        }
        // The process id keeps runs at the same time out of each other's folder, which the
        // destructor deletes whole.
        folder = std::filesystem::temp_directory_path() /
                 ("velmo-bench-check-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        std::vector<velmo::records::GameRecord> repeated;
        repeated.reserve(records.size() * kRepeats);
        for (int k = 0; k < kRepeats; ++k)
            repeated.insert(repeated.end(), records.begin(), records.end());
        moveList = (folder / "games.tsv").string();
        std::ofstream out(moveList, std::ios::binary);
        velmo::records::WriteMoveList(repeated, out);
        out.close();
        wthor = (folder / "GAMES.wtb").string();
        velmo::records::WriteWthor(repeated, wthor);
    }
    ~Corpus() { std::filesystem::remove_all(folder); }

    std::int64_t Games() const { return static_cast<std::int64_t>(cells.size()) * kRepeats; }
};

// Being static, the corpus survives the repeated calls the library makes to settle on an iteration
// count. Callers fetch it before their timed loop, so building it is not measured.
const Corpus& TheCorpus() {
    static const Corpus corpus;
    return corpus;
}

// Takes the games of one iteration and must run after the loop, when iterations() is final. The
// inverted rate is seconds per game: 99,155 games in 0.1 s give about 1 µs.
void PerGame(benchmark::State& state, std::int64_t games) {
    state.SetItemsProcessed(state.iterations() * games);
    state.counters["per_game"] = benchmark::Counter(
        static_cast<double>(games),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_Floor_PlainBitboardReplay(benchmark::State& state) {
    const Corpus& corpus = TheCorpus();
    // An error set before the loop keeps its body from running, so no time is reported for a floor
    // that replays wrongly.
    if (!corpus.floorAgrees) state.SkipWithError("the plain replay disagrees with a result");
    for (auto _ : state) {
        long sum = 0;
        for (int k = 0; k < kRepeats; ++k) {
            for (const auto& game : corpus.cells) sum += PlainReplay(game);
        }
        benchmark::DoNotOptimize(sum);
    }
    PerGame(state, corpus.Games());
}
BENCHMARK(BM_Floor_PlainBitboardReplay)->Unit(benchmark::kMillisecond);

template <velmo::Replay (*Replay)(std::span<const velmo::Square>)>
void BM_Replay(benchmark::State& state) {
    const Corpus& corpus = TheCorpus();
    for (auto _ : state) {
        long sum = 0;
        for (int k = 0; k < kRepeats; ++k) {
            for (const auto& game : corpus.squares) sum += Replay(game).discs.black;
        }
        benchmark::DoNotOptimize(sum);
    }
    PerGame(state, corpus.Games());
}
// The replay alone, without reading.
BENCHMARK(BM_Replay<velmo::ReplayMoves>)->Name("BM_ReplayMoves")->Unit(benchmark::kMillisecond);

// Status starts at -1, so a loop that never ran cannot look like success.
void Check(benchmark::State& state, const std::string& file) {
    const Corpus& corpus = TheCorpus();
    std::ostringstream out;
    std::ostringstream err;
    int status = -1;
    for (auto _ : state) {
        // Emptied each time so that the test after the loop sees the last report alone; err
        // gathers over all iterations.
        out.str({});
        velmo::cli::CommandContext context{out, err};
        status = velmo::cli::RunCheck({false, {file}}, context);
        benchmark::DoNotOptimize(status);
    }
    // rfind from position 0 can match only at the very start, so the report must open with the
    // full count, such as "99155 games".
    if (status != 0 || out.str().rfind(std::to_string(corpus.Games()) + " games", 0) != 0) {
        state.SkipWithError(("check did not read every game: " + out.str() + err.str()).c_str());
    }
    PerGame(state, corpus.Games());
}

void BM_Check_MoveList(benchmark::State& state) { Check(state, TheCorpus().moveList); }
BENCHMARK(BM_Check_MoveList)->Unit(benchmark::kMillisecond);

void BM_Check_Wthor(benchmark::State& state) { Check(state, TheCorpus().wthor); }
BENCHMARK(BM_Check_Wthor)->Unit(benchmark::kMillisecond);

}  // namespace

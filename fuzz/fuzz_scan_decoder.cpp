// The legality decoder on an arbitrary table of cell readings: each byte of the input gives one
// value's log-probability (missing bytes read as 0). Whatever the table, the decoding must be a
// finished legal game, its moves the order of its numbers, each confidence a share of the
// probability, and the cells to ask about ordered least sure first.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "rules/replay.h"
#include "scan/decoder.h"

using namespace velmo;

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    scan::CellReadings readings{};
    std::size_t at = 0;
    for (auto& cell : readings) {
        for (double& value : cell) {
            const std::uint8_t byte = at < size ? data[at] : 0;
            ++at;
            // 255 is "ruled out", as an answer makes it; the rest spread over the floor's range.
            value = byte == 255 ? scan::kRuledOutLogProbability : -byte / 8.0;
        }
    }
    scan::DecodeOptions options;
    options.beamWidth = 64;
    const scan::Decoding decoding = scan::Decode(readings, options);

    int written = 0;
    for (std::int64_t n : decoding.numbers) {
        Require(n >= 0 && n <= kMaxMove);
        written += n != 0 ? 1 : 0;
    }
    Require(static_cast<int>(decoding.moves.size()) == written);
    for (std::size_t i = 0; i < decoding.moves.size(); ++i) {
        Require(decoding.numbers[static_cast<std::size_t>(decoding.moves[i].Cell())] ==
                static_cast<std::int64_t>(i) + 1);
    }
    const Replay replay = ReplaySheet(decoding.numbers);
    Require(replay.movesPlayed == written && (written == kMaxMove || replay.gameOver));
    Require(std::isfinite(decoding.score) && decoding.score <= decoding.bound + 1e-6);

    double previous = 0.0;
    for (Square square : decoding.ask) {
        const double confidence =
            decoding.cells[static_cast<std::size_t>(square.Cell())].confidence;
        Require(confidence >= previous && confidence < options.askBelow);
        previous = confidence;
    }
    for (int cell = 0; cell < 64; ++cell) {
        const scan::CellVerdict& verdict = decoding.cells[static_cast<std::size_t>(cell)];
        Require(verdict.confidence >= 0.0 && verdict.confidence <= 1.0 + 1e-9);
        if (IsCentre(Square::OfCell(cell))) continue;
        Require(verdict.value == decoding.numbers[static_cast<std::size_t>(cell)]);
        Require(!verdict.readings.empty() && verdict.readings.front().value == verdict.value);
        double total = 0.0;
        for (const scan::ValueShare& share : verdict.readings) total += share.share;
        Require(total <= 1.0 + 1e-9);
    }
    return 0;
}

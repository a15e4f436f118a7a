// CSV exports: arbitrary bytes read as CSV, what is read written as a move list and read again;
// the same bytes with other line ends read the same.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "invariants.h"
#include "record_invariants.h"
#include "records/writer.h"

using namespace velmo;

namespace {

// Each call reads from a fresh stream, so no position or stream state carries over between the
// readings being compared.
fuzz::ReadResult ReadCsv(const std::string& bytes) {
    return fuzz::ReadWith([&](const records::GameSinks& sinks) {
        std::istringstream in(bytes);
        records::ReadCsv(in, sinks);
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const fuzz::ReadResult first = ReadCsv(input);
    for (const records::ReadProblem& problem : first.problems) {
        fuzz::Require(!problem.message.empty(), "a problem says what is wrong");
        // Lines and columns count from 1, so a 0 would mean a problem reported without its place.
        fuzz::Require(problem.line >= 1 && problem.column >= 1,
                      "a problem names its line and column");
        // The header's problem is in no game.
        fuzz::Require(problem.game >= 0, "a problem names its game");
    }
    fuzz::CheckAccepted(first);
    for (const records::GameRecord& game : first.games) {
        fuzz::Require(game.line >= 2, "the header is no game");
        // The winner is optional; its range is checked only when the record has one.
        if (game.winner) {
            fuzz::Require(*game.winner >= -1 && *game.winner <= 1, "a winner is 1, 0 or -1");
        }
    }
    // Input that already holds a carriage return is skipped, since changing its line ends could
    // turn "\r\n" into "\r\r\n" and add a line.
    if (input.find('\r') == std::string::npos) {
        for (const char* end : {"\r\n", "\r"}) {
            const fuzz::ReadResult other = ReadCsv(fuzz::WithLineEnds(input, end));
            fuzz::Require(other.games == first.games, "other line ends give the same games");
            fuzz::Require(other.problems.size() == first.problems.size(),
                          "other line ends give the same problems");
        }
    }
    // The round trip starts from the accepted games, not the raw input, so rejected rows play no
    // part in it.
    std::ostringstream out;
    records::WriteMoveList(first.games, out);
    const fuzz::ReadResult again = fuzz::ReadWith([&](const records::GameSinks& sinks) {
        std::istringstream in(out.str());
        records::ReadMoveList(in, sinks);
    });
    fuzz::CheckSameGames(first, again);
    return 0;
}

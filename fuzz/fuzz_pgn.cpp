// PGN: arbitrary bytes read as PGN, what is read written back and read again; the same bytes
// with other line ends read the same.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "invariants.h"
#include "record_invariants.h"
#include "records/writer.h"

using namespace velmo;

namespace {

// Each call makes its own stream, so readings of different texts share no read position or stream
// state.
fuzz::ReadResult ReadPgn(const std::string& bytes) {
    return fuzz::ReadWith([&](const records::GameSinks& sinks) {
        std::istringstream in(bytes);
        records::ReadPgn(in, sinks);
    });
}

void RequireSameReading(const fuzz::ReadResult& a, const fuzz::ReadResult& b) {
    fuzz::Require(a.games == b.games, "other line ends give the same games");
    fuzz::Require(a.problems.size() == b.problems.size(), "other line ends give the same problems");
    for (std::size_t k = 0; k < a.problems.size(); ++k) {
        fuzz::Require(a.problems[k].message == b.problems[k].message &&
                          a.problems[k].line == b.problems[k].line,
                      "other line ends give the same problems at the same lines");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const fuzz::ReadResult first = ReadPgn(input);
    fuzz::CheckProblemsWithLines(first);
    fuzz::CheckAccepted(first);
    if (input.find('\r') == std::string::npos) {
        RequireSameReading(first, ReadPgn(fuzz::WithLineEnds(input, "\r\n")));
        RequireSameReading(first, ReadPgn(fuzz::WithLineEnds(input, "\r")));
    }
    std::ostringstream out;
    for (const records::GameRecord& game : first.games) records::WritePgnGame(game, out);
    const fuzz::ReadResult again = ReadPgn(out.str());
    // A tag the writer needs and the game lacks is written "?", which reads back as nothing.
    fuzz::CheckSameGames(first, again);
    for (std::size_t k = 0; k < first.games.size(); ++k) {
        fuzz::Require(first.games[k].year == again.games[k].year,
                      "a game reads back with its year");
        fuzz::Require(first.games[k].date == again.games[k].date,
                      "a game reads back with its date");
    }
    return 0;
}

// GGF: arbitrary bytes read as server games, what is read written back and read again.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "invariants.h"
#include "record_invariants.h"
#include "records/writer.h"

using namespace velmo;

// The input goes through three steps: a first reading, a writing of its games, and a second
// reading of that text. Input that yields no game still runs all three, with an empty text for the
// second reading.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The size is passed because the bytes may hold zeros and have no terminator.
    const std::string input(reinterpret_cast<const char*>(data), size);
    const fuzz::ReadResult first = fuzz::ReadWith([&](const records::GameSinks& sinks) {
        std::istringstream in(input);
        records::ReadGgf(in, sinks);
    });
    fuzz::CheckProblemsWithLines(first);
    fuzz::CheckAccepted(first);
    std::ostringstream out;
    // All games go into one stream, so the second reading must also find where each game ends.
    for (const records::GameRecord& game : first.games) records::WriteGgfGame(game, out);
    const fuzz::ReadResult again = fuzz::ReadWith([&](const records::GameSinks& sinks) {
        std::istringstream in(out.str());
        records::ReadGgf(in, sinks);
    });
    fuzz::CheckSameGames(first, again);
    // The index runs over the first list but is used on both, so this loop belongs after
    // CheckSameGames.
    for (std::size_t i = 0; i < first.games.size(); ++i) {
        fuzz::Require(first.games[i].date == again.games[i].date,
                      "a game reads back with its date");
    }
    return 0;
}

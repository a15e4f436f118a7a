// Move-string lists: arbitrary bytes read as a list, what is read written back and read again.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "invariants.h"
#include "record_invariants.h"
#include "records/writer.h"

using namespace velmo;

// The first reading is checked against the input itself, then serves as the reference for the
// second, which sees only what WriteMoveList wrote.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const fuzz::ReadResult first = fuzz::ReadWith([&](const records::GameSinks& sinks) {
        std::istringstream in(input);
        records::ReadMoveList(in, sinks);
    });
    fuzz::CheckProblemsWithLines(first);
    fuzz::CheckAccepted(first);
    // Lines count from 1, and a game's column is 1 wherever it stands in the list. Only the first
    // reading is tested for this, since its positions refer to the fuzzer's input.
    for (const records::GameRecord& game : first.games) {
        fuzz::Require(game.line >= 1 && game.column == 1, "a game names its line");
    }
    std::ostringstream out;
    // The writer takes the whole list in one call, and an empty list is passed on too.
    records::WriteMoveList(first.games, out);
    const fuzz::ReadResult again = fuzz::ReadWith([&](const records::GameSinks& sinks) {
        std::istringstream in(out.str());
        records::ReadMoveList(in, sinks);
    });
    fuzz::CheckSameGames(first, again);
    return 0;
}

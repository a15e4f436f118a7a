// The window's Text and Isaac files: the first byte chooses the reader, the rest is the file.
// What is read is written by the window's writers and read again.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "invariants.h"
#include "record_invariants.h"
#include "records/writer.h"

using namespace velmo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const bool isaac = (data[0] & 1) != 0;
    const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
    const auto read = [isaac](const std::string& bytes) {
        return fuzz::ReadWith([&](const records::GameSinks& sinks) {
            std::istringstream in(bytes);
            if (isaac) {
                records::ReadIsaac(in, sinks);
            } else {
                records::ReadText(in, sinks);
            }
        });
    };
    const fuzz::ReadResult first = read(input);
    fuzz::CheckProblemsWithLines(first);
    fuzz::CheckAccepted(first);
    fuzz::Require(first.games.size() <= 1, "a sheet file holds one game");
    if (first.games.empty()) return 0;
    const records::GameRecord& game = first.games[0];
    fuzz::Require(game.cells.has_value(), "a sheet file gives its cell texts");
    const std::string written = isaac ? records::IsaacBytes(game).bytes : records::TextBytes(game);
    const fuzz::ReadResult again = read(written);
    fuzz::Require(again.games.size() == 1 && again.problems.empty(),
                  "a written sheet file reads back");
    // A Text file holds the first 60 moves and nothing else of the game.
    fuzz::ReadResult expected = first;
    if (!isaac && expected.games[0].moves.size() > kMaxMove)
        expected.games[0].moves.resize(kMaxMove);
    fuzz::CheckSameGames(expected, again);
    if (isaac)
        fuzz::Require(again.games[0].cells == game.cells,
                      "an Isaac file reads back with its cells");
    return 0;
}

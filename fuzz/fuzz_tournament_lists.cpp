// The tournament's list readers: arbitrary bytes read as a pairings CSV and as a players list.
// What is read keeps its promises (numbers from 1, names, one pairing a table, problems on lines
// the text has), and pairings written back as CSV read again as the same pairings.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

#include "invariants.h"
#include "notation/notation.h"
#include "tournament/lists.h"

using namespace velmo;

namespace {

// A CR directly before an LF is passed over and counted at the LF, so LF, CR LF and a lone CR each
// end one line: "a\r\nb\rc" has two ends and gives 3.
int LineCount(const std::string& text) {
    int lines = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) {
            ++lines;
        }
    }
    // The text after the last line end counts as a line even when empty, so an empty input has one
    // line and the upper bound for a problem's line is at least 1.
    return lines + 1;
}

// Doubling each quote inside the outer quotes keeps a name with commas or quotes in one CSV field:
// A"B is written "A""B".
std::string Quoted(const std::string& field) {
    std::string text = "\"";
    for (const char c : field) text += c == '"' ? std::string("\"\"") : std::string(1, c);
    return text + '"';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const int lines = LineCount(input);

    const tournament::PairingList pairings = tournament::ReadPairings(input);
    fuzz::Require(pairings.lines.size() == pairings.pairings.size(), "a line for each pairing");
    // Equal neighbours pass, since is_sorted only refuses a line smaller than the one before it.
    fuzz::Require(std::is_sorted(pairings.lines.begin(), pairings.lines.end()),
                  "pairings in the order of their lines");
    // Keyed by round and table together: table 1 may come back in round 2, but not twice in round
    // 1.
    std::set<std::pair<int, int>> tables;
    for (const tournament::Pairing& pairing : pairings.pairings) {
        fuzz::Require(pairing.round >= 1 && pairing.table >= 1, "round and table from 1");
        fuzz::Require(!pairing.black.empty() && !pairing.white.empty(), "both names");
        fuzz::Require(tables.emplace(pairing.round, pairing.table).second, "one pairing a table");
        if (pairing.paperResult) {
            fuzz::Require(pairing.paperResult->black + pairing.paperResult->white <= 64,
                          "a result of at most 64 discs");
        }
        for (const std::string* name : {&pairing.black, &pairing.white}) {
            fuzz::Require(name->find_first_of("\t\r\n") == std::string::npos, "a name on one line");
        }
    }
    for (const tournament::ListProblem& problem : pairings.problems) {
        fuzz::Require(problem.line >= 1 && problem.line <= lines, "a problem on a line");
        fuzz::Require(!problem.message.empty(), "a problem in words");
    }
    {
        // Rows go out without a header, one a pairing, and a missing result leaves the last field
        // empty, so that row ends in a comma.
        std::string csv;
        for (const tournament::Pairing& pairing : pairings.pairings) {
            csv += std::to_string(pairing.round) + ',' + std::to_string(pairing.table) + ',' +
                   Quoted(pairing.black) + ',' + Quoted(pairing.white) + ',' +
                   (pairing.paperResult ? ResultText(*pairing.paperResult) : "") + "\n";
        }
        const tournament::PairingList again = tournament::ReadPairings(csv);
        fuzz::Require(again.problems.empty(), "pairings written back read without a problem");
        // Only the pairings are compared: their line numbers may differ, because input lines that
        // gave no pairing are not written.
        fuzz::Require(again.pairings == pairings.pairings, "pairings written back read the same");
    }

    const tournament::PlayerList players = tournament::ReadPlayers(input, "players");
    std::set<std::string> names;
    for (const tournament::Player& player : players.players) {
        fuzz::Require(!player.name.empty(), "a player has a name");
        fuzz::Require(names.insert(player.name).second, "a name listed once");
        // The number is optional and is dereferenced only when present.
        fuzz::Require(!player.number || *player.number >= 0, "numbers from 0");
    }
    return 0;
}

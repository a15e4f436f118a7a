#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tournament/entries.h"

namespace velmo::tournament {

// A line of a list that could not be read, from 1, and why.
struct ListProblem {
    int line = 0;
    std::string message;
    friend bool operator==(const ListProblem&, const ListProblem&) = default;
};

struct PlayerList {
    std::vector<Player> players;
    std::vector<ListProblem> problems;
};

// A list of players, one a line: the name, then optionally the country and the federation's
// number, the fields split by tabs, or by commas when the line has no tab. Blank lines and lines
// starting with '#' are passed over.
PlayerList ReadPlayerList(std::string_view text);

// A WTHOR.JOU (kept with its numbers) or a text list, told apart by their bytes: a WTHOR list pads
// its names with NUL bytes, which no text list holds.
PlayerList ReadPlayers(std::string_view bytes, const std::string& file);

struct PairingList {
    std::vector<Pairing> pairings;
    // The line each pairing was read from.
    std::vector<int> lines;
    std::vector<ListProblem> problems;
};

// A pairings CSV: round, table, black, white and optionally the result ("33-31"), separated by
// commas (or semicolons, or tabs, as the first line shows), fields in double quotes where they
// hold the separator. A first line naming the columns is passed over. A table met twice in a
// round, a line with fewer than four fields, a round or table that is no number from 1 and a
// result that cannot be read are each a problem with its line.
PairingList ReadPairings(std::string_view text);

// The names of a pairing list that `players` lacks, as problems with their lines; nothing when
// `players` is empty (a tournament whose list comes from the pairings).
std::vector<ListProblem> UnknownPlayers(const PairingList& list,
                                        const std::vector<Player>& players);

}  // namespace velmo::tournament

#pragma once

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "records/game_record.h"
#include "records/reader.h"
#include "tournament/entries.h"
#include "tournament/workbook.h"

namespace velmo::tournament {

// A stored game as the field's formats take it: its cells, its moves, the paper's result, the
// tournament's name and start date, and its round and table as its place.
records::GameRecord ToRecord(const StoredGame& game, const TournamentInfo& info);

// A game read from a file as it is stored in round `round`, table `table`: its sheet's texts (or
// the two-digit numbers of its moves), its moves and its recorded result as the paper's.
StoredGame FromRecord(const records::GameRecord& game, int round, int table);

// Where imported games go: a game whose players have a pairing not yet typed takes that table
// (of `round` only, when one is given), any other the next free table of `round` or else of the
// last round.
class GamePlacer {
public:
    GamePlacer(const Workbook& workbook, std::optional<int> round);
    StoredGame Place(const records::GameRecord& game);

private:
    std::map<std::pair<std::string, std::string>, std::deque<std::pair<int, int>>> waiting_;
    int round_ = 1;
    int nextTable_ = 1;
};

// "round 2, table 5".
std::string PlaceText(int round, int table);

// Every game of the workbook at `path` in round and table order, handed to `sinks` as a reader of
// a games file would; false with `error` set when the workbook cannot be opened.
bool ReadWorkbookGames(const std::string& path, const records::GameSinks& sinks,
                       std::string& error);

}  // namespace velmo::tournament

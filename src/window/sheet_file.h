#pragma once

#include <array>
#include <string>
#include <vector>

#include "records/game_record.h"

namespace velmo {

// What the window takes from a file of games: the first game's sheet and its three names.
struct SheetFile {
    // By cell index: the move numbers as two-digit texts, or an Isaac file's cell texts as they
    // stand.
    std::array<std::string, 64> cells;
    std::string black;
    std::string white;
    std::string tournament;
};

struct SheetFileOutcome {
    bool ok = false;
    // Why nothing could be opened, for the user; empty when `sheet` holds the first game.
    std::string error;
    SheetFile sheet;
    // Every game of the file, the first too, when it was read whole (ReadGamesFile).
    std::vector<records::GameRecord> games;
};

// Reads the first game of the file at `path`, in any format the records layer reads, by its
// content.
SheetFileOutcome ReadSheetFile(const std::string& path);
// Reads every game of the file, the first as ReadSheetFile gives it; the games a reader refused
// are left out, as a converter leaves them.
SheetFileOutcome ReadGamesFile(const std::string& path);

// The tournament box's text for a game's event and date: the event, the date, or both with a
// blank between when the event does not already hold the date.
std::string TournamentText(const std::string& event, const std::string& date);

}  // namespace velmo

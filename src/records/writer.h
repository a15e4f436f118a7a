#pragma once

#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "records/game_record.h"
#include "text/code_page.h"

namespace velmo::records {

// The header line of a move list: moves, result, event, black, white, tab-separated.
void WriteMoveListHeader(std::ostream& out);
// One game a line, with the header's fields; LF line ends, UTF-8.
void WriteMoveListGame(const GameRecord& game, std::ostream& out);
void WriteMoveList(std::span<const GameRecord> games, std::ostream& out);

// One game a line: (;GM[Othello]PC[..]DT[..]PB[..]PW[..]RE[..]TY[8]BO[8 … *]B[F5]…;)
void WriteGgfGame(const GameRecord& game, std::ostream& out);

struct WriteReport {
    bool ok = false;
    // Why nothing was written, for the user; empty when it was.
    std::string reason;
    // What was written but changed, such as names cut to fit; one line each.
    std::vector<std::string> warnings;
};

// The WTHOR games file at `wtbPath` (its folder must exist), with WTHOR.JOU and WTHOR.TRN beside
// it created or extended: a name already in a list keeps its number. Every file is written whole
// or not at all.
WriteReport WriteWthor(std::span<const GameRecord> games, const std::string& wtbPath);

// The window's two files for one game, by the window's own writers.
std::string TextBytes(const GameRecord& game);
CodePageText IsaacBytes(const GameRecord& game);

// The name the window proposes for a game's file, without extension.
std::string RecordFileName(const GameRecord& game);

}  // namespace velmo::records

#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "records/game_record.h"
#include "text/code_page.h"

namespace velmo::records {

// The header line of a move list: moves, result, event, black, white, tab-separated.
void WriteMoveListHeader(std::ostream& out);
// One game a line, with the header's fields and, when the game has one, its date (or year) as a
// sixth field; LF line ends, UTF-8.
void WriteMoveListGame(const GameRecord& game, std::ostream& out);
void WriteMoveList(std::span<const GameRecord> games, std::ostream& out);

// One game a line: (;GM[Othello]PC[..]DT[..]PB[..]PW[..]RE[..]TY[8]BO[8 … *]B[F5]…;)
void WriteGgfGame(const GameRecord& game, std::ostream& out);

// One game of PGN: the tags Event, Date, Black, White and Result, a blank line, the numbered
// moves (passes as PA) and the result, then a blank line.
void WritePgnGame(const GameRecord& game, std::ostream& out);

struct WriteReport {
    bool ok = false;
    // Why nothing was written, for the user; empty when it was.
    std::string reason;
    // What was written but changed, such as names cut to fit; one line each.
    std::vector<std::string> warnings;
    // What the user should know that changes nothing written, such as games of other years
    // left out; one line each.
    std::vector<std::string> notes;
};

// How a WTHOR database is written.
struct WthorWriteOptions {
    // A games file (FILE.wtb), or a folder (an existing one, or a name ending in "/"), which
    // gets one WTH_YYYY.wtb a year.
    std::string output;
    // Only the games of this year are written (those without a date too); 0: every game.
    int year = 0;
    // Where the folder has no WTHOR.JOU yet, the players' list it starts from: the name at index
    // k gets number k (an empty name leaves its number to nobody), as a federation numbers its
    // players; names not in it are added after them.
    std::vector<std::string> players;
    // Called at each step of the change; false stops it dead there, as a kill would. For tests.
    std::function<bool(std::string_view)> step;
};

// A WTHOR database being written: the games files and WTHOR.JOU and WTHOR.TRN beside them
// created or extended (a name already in a list keeps its number) as one change that lands
// whole or not at all. The folder is locked from Begin to the end; games are written to disk as
// they come, and the header's count is set at the end.
class WthorWrite {
public:
    // Checks the output, locks its folder, completes or rolls back a change a killed run left,
    // and reads the name lists. Nothing, with `reason`, when the output is refused: a name list,
    // a link into another folder or to nothing, a device, FIFO or socket, a list that is not a
    // regular file of the folder or cannot be read cleanly.
    static std::unique_ptr<WthorWrite> Begin(const WthorWriteOptions& options, std::string& reason);
    virtual ~WthorWrite() = default;

    // False with the reason when the game cannot be written (more than 60 moves, a list full);
    // nothing is written then.
    virtual bool Add(const GameRecord& game, std::string& reason) = 0;
    // Puts the files in place. A games file holds one year: games of several years into one
    // file are refused, naming the years.
    virtual WriteReport Commit() = 0;
};

// The games as one WTHOR file at `wtbPath` (its folder must exist), written by WthorWrite.
WriteReport WriteWthor(std::span<const GameRecord> games, const std::string& wtbPath);

// The window's two files for one game, by the window's own writers.
std::string TextBytes(const GameRecord& game);
CodePageText IsaacBytes(const GameRecord& game);

// The name the window proposes for a game's file, without extension.
std::string RecordFileName(const GameRecord& game);

}  // namespace velmo::records

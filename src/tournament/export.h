#pragma once

#include <span>
#include <string>
#include <vector>

#include "records/game_record.h"
#include "records/writer.h"
#include "tournament/entries.h"
#include "tournament/workbook.h"

namespace velmo::tournament {

// The formats a workbook is exported to in one file.
inline constexpr records::Format kExportFormats[] = {records::Format::Wthor, records::Format::Ggf,
                                                     records::Format::MoveList,
                                                     records::Format::Pgn, records::Format::Csv};

// The players' federation numbers as a WTHOR players' list: the name at index k has number k,
// an empty name a number nobody in the workbook has. A number past what a list can count is
// left out, and so is a number a player before took.
std::vector<std::string> WthorNumberedNames(std::span<const Player> players);

// The tournament as its games are exported: with its start date, or, where none was given, the
// day its first game was stored, so that a game's year is the tournament's and not the day of
// the export.
TournamentInfo ExportInfo(const Workbook& workbook);

// Writes every stored game in round and table order as one file of `format`, one of
// kExportFormats: with their names, the tournament's name and date, and the paper's result where
// the format holds one; WTHOR players numbered as the workbook's list numbers them. The file is
// written whole or not at all; `reason` names the file.
records::WriteReport ExportGames(const Workbook& workbook, records::Format format,
                                 const std::string& path);

// One game a line with a header: round, table, black, white, result, moves, event, date; what
// the CSV reader of games reads back.
void WriteCsvHeader(std::ostream& out);
void WriteCsvGame(const StoredGame& game, const records::GameRecord& record, std::ostream& out);

}  // namespace velmo::tournament

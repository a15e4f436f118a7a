#pragma once

#include <array>
#include <string>

#include "records/game_record.h"
#include "rules/replay.h"

namespace velmo::records {

// The texts of a sheet holding the game: a sheet's own cell texts as they stand when the record
// has them, otherwise move k's two-digit number on its square (empty elsewhere).
std::array<std::string, 64> CellTexts(const GameRecord& game);

// The number values of those texts, as the window reads them.
SheetNumbers RecordSheetNumbers(const GameRecord& game);

// The texts of a sheet that holds these numbers: each one above 0 in two digits, the other cells
// empty.
std::array<std::string, 64> NumberTexts(const SheetNumbers& numbers);

}  // namespace velmo::records

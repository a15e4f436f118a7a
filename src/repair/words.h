#pragma once

#include <string>

#include "repair/suggest.h"
#include "rules/replay.h"

// What the diagnosis and the repairs both ask of a replay.
namespace velmo::repair {

// True when the replay played every number on the sheet and the game ends there: move 60 was
// played, or neither side can move after the last one.
bool ReplaysCompletely(const Replay& replay, const SheetNumbers& numbers);

// How likely a repair is, in words: "sure, 99 %", "likely, 80 %", "not sure, 40 %".
std::string LikelihoodText(const Suggestion& suggestion);

// For an ambiguous list: "Two repairs give the same final count with different games: compare
// C2, H5 with the paper and ask the players."
std::string AmbiguityText(const SearchResult& result);

// For a first repair that is not sure: the squares its edits change, to compare with the paper:
// "compare C2, H5 with the paper"; nothing when the edits change no cell.
std::string CompareText(const Suggestion& suggestion);

}  // namespace velmo::repair

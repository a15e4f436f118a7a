#pragma once

#include <string>

#include "repair/suggest.h"
#include "rules/replay.h"

// What the diagnosis and the repairs both ask of a replay.
namespace velmo::repair {

// True when the replay played every number on the sheet and the game ends there: move 60 was
// played, or neither side can move after the last one.
bool ReplaysCompletely(const Replay& replay, const SheetNumbers& numbers);

// Rewords the edits of a repair that would say numbers the paper does not show: edits that change
// a common cell say, per cell each changes, what the paper shows there and what the repaired sheet
// has ("B6: 36 should be 39", "D8: 51 stays"), a run of consecutive numbers that all move alike
// as one ("39 to 59 go up by one"). The other edits keep the words of their slip, which name the
// paper's own numbers.
void SayInPaperTerms(std::vector<Edit>& edits, const SheetNumbers& paper,
                     const SheetNumbers& repaired);

// How likely a repair is, in words: "sure, 99 %", "likely, 80 %", "not sure, 40 %".
std::string LikelihoodText(const Suggestion& suggestion);

// For an ambiguous list: "Two repairs give the same final count with different games: compare
// C2, H5 with the paper and ask the players."
std::string AmbiguityText(const SearchResult& result);

// For a first repair that is not sure: the squares its edits change, to compare with the paper:
// "compare C2, H5 with the paper"; nothing when the edits change no cell.
std::string CompareText(const Suggestion& suggestion);

}  // namespace velmo::repair

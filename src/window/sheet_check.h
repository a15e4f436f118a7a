#pragma once

#include <optional>
#include <string>
#include <vector>

#include "repair/repair.h"
#include "rules/replay.h"

namespace velmo {

// What the check panel shows of a sheet, worked out without the toolkit: the findings in words,
// the cells that carry a red frame, the ranked repairs in words, the line under them, and the
// cell edits that apply a repair. The panel only puts these on the screen.

// The findings, one a line, after a line saying there is nothing to put right when none of them
// is a problem.
std::string DiagnosisText(const std::vector<repair::Finding>& findings);

// The cells that carry a red frame: the square of the first move that cannot be played and
// every cell of a number written twice.
std::vector<int> FramedCells(const std::vector<repair::Finding>& findings);

// A repair in the list, with its rank from 1: its edits, the summary it gives, its final count
// and whether that is the paper's result; then how likely it is, and for a repair that is not
// sure the squares to compare with the paper.
std::string RepairText(int rank, const repair::Suggestion& suggestion);

// A repair's edits in words, "; " between them: what the list shows first, and what a game
// stored with the repair keeps of it.
std::string RepairWords(const repair::Suggestion& suggestion);

// The line under the repairs once a search has run on `numbers`, after the squares to compare
// when two likely repairs give the same final count with different games.
std::string SearchStatusText(const repair::SearchResult& result, const SheetNumbers& numbers,
                             std::optional<DiscCount> paper, int maxEdits);

// The line under the repairs when the sheet was typed over since the panel read it.
inline constexpr const char* kSheetChangedText =
    "The sheet was changed since it was checked: these are the repairs of the sheet as it is now.";

// The cells the repair's edits change on `numbers` (the sheet it was found for), in cell order,
// with their new numbers. A cell an edit writes the number it already holds, or that holds no
// move before and after (an empty cell, a 0), keeps its text.
std::vector<repair::CellEdit> RepairEdits(const SheetNumbers& numbers,
                                          const repair::Suggestion& suggestion);

}  // namespace velmo

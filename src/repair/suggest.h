#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "rules/board.h"
#include "rules/replay.h"

namespace velmo::repair {

// A cell of the sheet, by cell index, and the number it gets (0: the cell is cleared).
struct CellEdit {
    int cell = 0;
    std::int64_t number = 0;
    bool operator==(const CellEdit&) const = default;
};

// One slip put right.
struct Edit {
    enum class Kind {
        Swap,       // two numbers exchanged
        Neighbour,  // a number moved to the neighbouring square it belongs on
        Digit,      // a digit misread: 1/7, 6/8/9/0, 3/8, 5/6, 4/9, 2/7
        Skipped,    // a number skipped: the numbers above it go down by one
        Twice,      // a number written twice: one of the two and all above it go up by one
        Missing,    // a move not written: an empty square gets it, the numbers from it go up by one
        Stray,      // a number that belongs on no square, cleared
    };
    Kind kind;
    // In words: "swap 25 on E2 and 26 on F2".
    std::string text;
    // The cells it changes.
    std::vector<CellEdit> cells;
};

// A repaired sheet.
struct Suggestion {
    // Applied one after the other to the sheet, they give `sheet`.
    std::vector<Edit> edits;
    SheetNumbers sheet{};
    // What the repaired sheet replays to: the move string and the summary "60: 33-31".
    std::string moves;
    std::string summary;
    // The final count with the empty squares given to the winner.
    DiscCount result;
    // Whether `result` is the paper's result; nothing when no result was given.
    std::optional<bool> matchesResult;
};

struct SearchOptions {
    int maxEdits = 3;
    int top = 5;
    std::optional<DiscCount> paper;
    std::chrono::milliseconds budget{1000};
};

struct SearchResult {
    // Best first: the repairs that reach the paper's result before those that do not, then fewer
    // edits, then likelier slips. No two give the same game.
    std::vector<Suggestion> suggestions;
    // The search stopped at its time budget; there may be better repairs it did not reach.
    bool budgetRanOut = false;
};

// The smallest sets of slips whose repair makes the sheet sound (see IsSound). A sound sheet
// gets no suggestion.
SearchResult Suggest(const SheetNumbers& numbers, const SearchOptions& options);

// Applies edits one after the other.
SheetNumbers ApplyEdits(SheetNumbers numbers, const std::vector<Edit>& edits);

}  // namespace velmo::repair

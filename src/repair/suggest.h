#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "rules/board.h"
#include "rules/replay.h"
#include "rules/square.h"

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
        Swap,       // two numbers up to three apart exchanged
        Neighbour,  // a number moved to the neighbouring square it belongs on
        Digit,      // a number misread: a digit (1/7, 6/8/9/0, 3/8, 5/6, 4/9, 2/7) or the whole
        Skipped,    // a number skipped: the numbers above it go down by one
        Twice,      // a number written twice: one of the two and all above it go up by one
        Missing,    // a move not written: an empty square gets it, the numbers from it go up by one
        Stray,      // a number that belongs on no square, cleared
        Reversed,   // a number written with its two digits the other way round: 21 for 12
        Shift,      // a run of a row or column written one square over
        FarSwap,    // two numbers four or more apart exchanged
        Moved,      // a number moved to the square it belongs on, two or more squares away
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
    // Its share of the probability among all the repairs the search found, 0 to 1, from how
    // often each of its slips happens, how well its game is played beside the others' and, with
    // the paper's result, whether it reaches it.
    double probability = 0;
    // Only ever the first, a repair of one slip: likely enough, and no other repair with the same
    // final count is, not even one of two slips a little less likely than the search lists, so
    // that it is the game that was played on all but about one sheet in a hundred.
    bool sure = false;
};

struct SearchOptions {
    // The search goes deeper only while a deeper repair could still matter beside the ones found.
    int maxEdits = 5;
    int top = 5;
    std::optional<DiscCount> paper;
    std::chrono::milliseconds budget{1000};
    // Set by another thread when the repairs are no longer wanted: the search stops soon, as at
    // the end of its budget.
    const std::atomic<bool>* cancel = nullptr;
};

struct SearchResult {
    // Likeliest first. No two give the same game.
    std::vector<Suggestion> suggestions;
    // The search stopped at its time budget; there may be better repairs it did not reach.
    bool budgetRanOut = false;
    // Two listed repairs that are both likely give the same final count with different games:
    // only the players can say which was played. The squares where the two games differ.
    bool ambiguous = false;
    std::vector<Square> differingSquares;
};

// The smallest sets of slips whose repair makes the sheet sound (see IsSound). A sound sheet
// gets no suggestion.
SearchResult Suggest(const SheetNumbers& numbers, const SearchOptions& options);

// Applies edits one after the other.
SheetNumbers ApplyEdits(SheetNumbers numbers, const std::vector<Edit>& edits);

}  // namespace velmo::repair

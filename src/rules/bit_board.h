#pragma once

#include <cstdint>

#include "rules/board.h"
#include "rules/square.h"

namespace velmo {

// The board as two 64-bit sets, bit row × 8 + column for each side's discs. The batch checker
// replays many thousands of games with it; the 10 × 10 Board stays the rules everyone reads and
// this one is cross-checked against it.
struct BitBoard {
    std::uint64_t black = 0;
    std::uint64_t white = 0;

    static BitBoard Start();
    static BitBoard Of(const Board& board);
    Board ToBoard() const;

    // The discs `side` would turn by playing `square`; none when the square is taken.
    std::uint64_t Flips(Square square, Side side) const;
    // Plays `square` for `side` when at least one disc turns; the board changes only then.
    bool Play(Square square, Side side);
    // Every square `side` may play, as a bit set.
    std::uint64_t LegalMoves(Side side) const;
    bool HasLegalMove(Side side) const { return LegalMoves(side) != 0; }
    DiscCount Discs() const;

    friend bool operator==(const BitBoard&, const BitBoard&) = default;
};

}  // namespace velmo

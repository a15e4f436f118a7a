#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "rules/square.h"

namespace velmo {

struct DiscCount {
    int black = 0;
    int white = 0;
    friend bool operator==(const DiscCount&, const DiscCount&) = default;
};

// The board as two 64-bit sets, the bit of each square's index for each side's discs. The rules
// work on whole sets at once, so a replay costs a few shifts per move.
struct Board {
    std::uint64_t black = 0;
    std::uint64_t white = 0;

    // White on D4 and E5, black on E4 and D5.
    static Board Start();

    // The side whose disc is on the square; nothing on an empty square or no square.
    std::optional<Side> operator[](Square square) const;
    bool Holds(Square square, Side side) const;
    bool IsEmpty(Square square) const { return !(*this)[square]; }

    // The discs `side` would turn by playing `square`; none when the square is taken.
    std::uint64_t Flips(Square square, Side side) const;
    // True when `side` may play `square`. Never changes the board.
    bool IsLegal(Square square, Side side) const { return Flips(square, side) != 0; }
    // Plays `square` for `side` when at least one disc turns; the board changes only then.
    bool Play(Square square, Side side);
    // Every square `side` may play, as a bit set.
    std::uint64_t LegalMoves(Side side) const;
    // The same squares in index order.
    std::vector<Square> LegalSquares(Side side) const;
    bool HasLegalMove(Side side) const { return LegalMoves(side) != 0; }
    DiscCount Discs() const;

    friend bool operator==(const Board&, const Board&) = default;
};

}  // namespace velmo

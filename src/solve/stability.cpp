/*
 * Finds discs of one side that can no longer be flipped. A disc qualifies when, in each of the
 * four line directions, its line is full, it stands where that line meets the border, or a
 * neighbour on the line already qualifies. StableDiscs works out the first two conditions once,
 * then repeats the neighbour test until the set stops growing.
 */
#include "solve/bits.h"

namespace velmo::solve::bits {

namespace {

// The squares of every full line of `filled` in the two diagonal directions.
struct FullDiagonals {
    Set downRight = 0;  // index step 9
    Set downLeft = 0;   // index step 7
};

struct DiagonalMasks {
    std::array<Set, 15> downRight{};
    std::array<Set, 15> downLeft{};
};

constexpr DiagonalMasks MakeDiagonals() {
    DiagonalMasks masks;
    for (int cell = 0; cell < 64; ++cell) {
        const int row = cell / 8;
        const int col = cell % 8;
        // The difference runs from -7 to 7, so adding 7 gives indexes 0 to 14; cell 0 falls on 7,
        // the long diagonal.
        masks.downRight[row - col + 7] |= Bit(cell);
        masks.downLeft[row + col] |= Bit(cell);
    }
    return masks;
}

constexpr DiagonalMasks kDiagonals = MakeDiagonals();

FullDiagonals FullDiagonalLines(Set filled) {
    FullDiagonals full;
    for (int i = 0; i < 15; ++i) {
        if ((filled & kDiagonals.downRight[i]) == kDiagonals.downRight[i])
            full.downRight |= kDiagonals.downRight[i];
        if ((filled & kDiagonals.downLeft[i]) == kDiagonals.downLeft[i])
            full.downLeft |= kDiagonals.downLeft[i];
    }
    return full;
}

Set FullRows(Set filled) {
    Set full = 0;
    for (int row = 0; row < 8; ++row) {
        const Set mask = Set{0xFF} << (8 * row);
        if ((filled & mask) == mask) full |= mask;
    }
    return full;
}

Set FullColumns(Set filled) {
    Set t = filled & (filled >> 32);
    t &= t >> 16;
    t &= t >> 8;
    // The folds leave in the lowest byte the columns filled in all eight rows; the product copies
    // that byte into each row, so 0x05 becomes 0x0505050505050505.
    return (t & 0xFF) * 0x0101010101010101ULL;
}

}  // namespace

Set StableDiscs(Set own, Set opp) {
    const Set filled = own | opp;
    const Set rows = FullRows(filled) | kColumnsAH;
    const Set columns = FullColumns(filled) | kRows18;
    const FullDiagonals diagonals = FullDiagonalLines(filled);
    const Set downRight = diagonals.downRight | kEdges;
    const Set downLeft = diagonals.downLeft | kEdges;
    Set stable = 0;
    for (;;) {
        // Without the masks a disc in column H would, shifted up by one, support column A of the
        // next row.
        const Set horizontal = rows | ((stable << 1) & kNotColumnA) | ((stable >> 1) & kNotColumnH);
        const Set vertical = columns | (stable << 8) | (stable >> 8);
        const Set diagonal9 =
            downRight | ((stable << 9) & kNotColumnA) | ((stable >> 9) & kNotColumnH);
        const Set diagonal7 =
            downLeft | ((stable << 7) & kNotColumnH) | ((stable >> 7) & kNotColumnA);
        const Set next = own & horizontal & vertical & diagonal9 & diagonal7;
        // The set starts empty and a pass can only add discs, so the loop ends.
        if (next == stable) return stable;
        stable = next;
    }
}

}  // namespace velmo::solve::bits

#pragma once

#include <array>
#include <bit>
#include <cstdint>

// The bit tricks of the endgame search, on two sets: the discs of the side to move and of its
// opponent. Everything here is inline: the search calls it millions of times a second.
namespace velmo::solve::bits {

using Set = std::uint64_t;

inline constexpr Set kNotColumnA = 0xFEFEFEFEFEFEFEFEULL;
inline constexpr Set kNotColumnH = 0x7F7F7F7F7F7F7F7FULL;
inline constexpr Set kInner = kNotColumnA & kNotColumnH;
inline constexpr Set kColumnsAH = ~kInner;
inline constexpr Set kRows18 = 0xFF000000000000FFULL;
inline constexpr Set kEdges = kColumnsAH | kRows18;
inline constexpr Set kCorners = 0x8100000000000081ULL;

constexpr Set Bit(int cell) { return Set{1} << cell; }

// The squares beyond `cell` along one direction, up to the board's edge.
struct Rays {
    // Directions in which the square index grows (right, down-left, down, down-right), then
    // those in which it falls.
    std::array<std::array<Set, 4>, 64> up{};
    std::array<std::array<Set, 4>, 64> down{};
};

constexpr Rays MakeRays() {
    Rays rays;
    constexpr int rowSteps[4] = {0, 1, 1, 1};
    constexpr int colSteps[4] = {1, -1, 0, 1};
    for (int cell = 0; cell < 64; ++cell) {
        for (int d = 0; d < 4; ++d) {
            for (int sign : {1, -1}) {
                Set ray = 0;
                int row = cell / 8 + sign * rowSteps[d];
                int col = cell % 8 + sign * colSteps[d];
                while (row >= 0 && row < 8 && col >= 0 && col < 8) {
                    ray |= Bit(8 * row + col);
                    row += sign * rowSteps[d];
                    col += sign * colSteps[d];
                }
                (sign > 0 ? rays.up : rays.down)[cell][d] = ray;
            }
        }
    }
    return rays;
}

inline constexpr Rays kRays = MakeRays();

// The discs of `opp` that a move of `own` on the empty square `cell` turns. Along a ray whose
// index grows, the first square that is not the opponent's is the lowest bit of the ray outside
// `opp`; where the index falls, the highest. The line is turned when that square is `own`'s.
// No branches: whether a line turns is too random to guess.
inline Set Flips(Set own, Set opp, int cell) {
    Set flips = 0;
    for (int d = 0; d < 4; ++d) {
        const Set ray = kRays.up[cell][d];
        const Set open = ray & ~opp;
        const Set first = open & (0 - open);
        flips |= (first - 1) & ray & (0 - static_cast<Set>((first & own) != 0));
    }
    for (int d = 0; d < 4; ++d) {
        const Set ray = kRays.down[cell][d];
        // Bit 0 as a stand-in when the whole ray is the opponent's; it is on the ray only when
        // it is the opponent's, so it never turns a line.
        const int high = 63 - std::countl_zero((ray & ~opp) | 1U);
        const Set turns = 0 - (((own & ray) >> high) & 1U);
        flips |= ray & (0 - (Set{2} << high)) & turns;
    }
    return flips;
}

// The discs a move of `own` on `cell` turns when `cell` is the board's only empty square: every
// other square that is not `own`'s is the opponent's, so along each ray the first disc of `own`
// closes the line.
inline Set LastFlips(Set own, int cell) {
    Set flips = 0;
    for (int d = 0; d < 4; ++d) {
        const Set ray = kRays.up[cell][d];
        const Set mine = ray & own;
        const Set first = mine & (0 - mine);
        flips |= (first - 1) & ray & (0 - static_cast<Set>(mine != 0));
    }
    for (int d = 0; d < 4; ++d) {
        const Set ray = kRays.down[cell][d];
        const Set mine = ray & own;
        const int high = 63 - std::countl_zero(mine | 1U);
        flips |= ray & (0 - (Set{2} << high)) & (0 - static_cast<Set>(mine != 0));
    }
    return flips;
}

constexpr std::array<Set, 64> MakeAround() {
    std::array<Set, 64> around{};
    for (int cell = 0; cell < 64; ++cell) {
        for (int dr = -1; dr <= 1; ++dr) {
            for (int dc = -1; dc <= 1; ++dc) {
                const int row = cell / 8 + dr;
                const int col = cell % 8 + dc;
                if ((dr != 0 || dc != 0) && row >= 0 && row < 8 && col >= 0 && col < 8)
                    around[cell] |= Bit(8 * row + col);
            }
        }
    }
    return around;
}

// The squares next to each square: a move needs an opponent's disc among them, a test far
// cheaper than looking for flips.
inline constexpr std::array<Set, 64> kAround = MakeAround();

// Grows lines of `opp` from `own` both ways along one shift and returns the squares one step
// beyond. Once a line holds two discs it grows two squares a step, over pairs of `opp`: six
// discs, the longest line, take four steps instead of six.
template <int Shift>
inline Set MovesAlong(Set own, Set mask) {
    Set up = mask & (own << Shift);
    Set down = mask & (own >> Shift);
    up |= mask & (up << Shift);
    down |= mask & (down >> Shift);
    const Set pairsUp = mask & (mask << Shift);
    const Set pairsDown = pairsUp >> Shift;
    up |= pairsUp & (up << 2 * Shift);
    down |= pairsDown & (down >> 2 * Shift);
    up |= pairsUp & (up << 2 * Shift);
    down |= pairsDown & (down >> 2 * Shift);
    return (up << Shift) | (down >> Shift);
}

// Every square where `own` may play.
inline Set Moves(Set own, Set opp) {
    const Set inner = opp & kInner;
    const Set moves = MovesAlong<1>(own, inner) | MovesAlong<8>(own, opp) |
                      MovesAlong<7>(own, inner) | MovesAlong<9>(own, inner);
    return moves & ~(own | opp);
}

inline int Count(Set set) { return std::popcount(set); }

// The final disc difference for the side to move when nobody can move any more: the empty
// squares go to the winner.
inline int FinalScore(Set own, Set opp) {
    const int mine = Count(own);
    const int theirs = Count(opp);
    if (mine > theirs) return 64 - 2 * theirs;
    if (mine < theirs) return 2 * mine - 64;
    return 0;
}

// The squares next to a set, in all eight directions.
inline Set Neighbours(Set x) {
    const Set sides = ((x << 1) & kNotColumnA) | ((x >> 1) & kNotColumnH);
    const Set row = x | sides;
    return sides | (row << 8) | (row >> 8);
}

// Discs of `own` that can never be turned: along each of the four lines through such a disc,
// the line is full, or a neighbour on it is the edge or another such disc of the same side.
Set StableDiscs(Set own, Set opp);

// The four quadrants of the board; an odd number of empty squares in one favours the side that
// plays there first.
inline constexpr std::array<Set, 4> kQuadrants = {0x000000000F0F0F0FULL, 0x00000000F0F0F0F0ULL,
                                                  0x0F0F0F0F00000000ULL, 0xF0F0F0F000000000ULL};

// The empty squares of quadrants that hold an odd number of them.
inline Set OddRegions(Set empty) {
    Set odd = 0;
    for (Set quadrant : kQuadrants) {
        if ((Count(empty & quadrant) & 1) != 0) odd |= quadrant;
    }
    return odd & empty;
}

}  // namespace velmo::solve::bits

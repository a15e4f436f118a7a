#include "solve/evaluation.h"

#include <array>

#include "solve/bits.h"
#include "solve/evaluation_weights.h"

namespace velmo::solve {

namespace {

using bits::Count;
using bits::Set;

// The squares of each kind, the same under the board's eight symmetries: A1, B1, C1, D1, B2,
// C2, D2, C3, D3, D4 and their images.
constexpr std::array<Set, kSquareKinds> MakeKinds() {
    std::array<Set, kSquareKinds> kinds{};
    // The kind of each square of the upper-left quarter, by row and column (row <= col).
    constexpr int kindOf[4][4] = {{0, 1, 2, 3}, {1, 4, 5, 6}, {2, 5, 7, 8}, {3, 6, 8, 9}};
    for (int cell = 0; cell < 64; ++cell) {
        int row = cell / 8;
        int col = cell % 8;
        if (row > 3) row = 7 - row;
        if (col > 3) col = 7 - col;
        kinds[kindOf[row][col]] |= bits::Bit(cell);
    }
    return kinds;
}

constexpr std::array<Set, kSquareKinds> kKinds = MakeKinds();

}  // namespace

int Evaluate(std::uint64_t own, std::uint64_t opp) {
    int value = kBias;
    for (int k = 0; k < kSquareKinds; ++k) {
        value += kSquareWeights[k] * (Count(own & kKinds[k]) - Count(opp & kKinds[k]));
    }
    const Set empty = ~(own | opp);
    value += kMobilityWeight * (Count(bits::Moves(own, opp)) - Count(bits::Moves(opp, own)));
    value += kFrontierWeight *
             (Count(bits::Neighbours(opp) & empty) - Count(bits::Neighbours(own) & empty));
    return value;
}

}  // namespace velmo::solve

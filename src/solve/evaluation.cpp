#include "solve/evaluation.h"

#include <array>

#include "solve/bits.h"
#include "solve/evaluation_weights.h"

namespace velmo::solve {

namespace {

using bits::Count;
using bits::Set;

// The value of each set of a line's squares read as base-3 digits of ones.
constexpr std::array<std::int16_t, 256> MakeTernary() {
    std::array<std::int16_t, 256> ternary{};
    for (int byte = 0; byte < 256; ++byte) {
        int value = 0;
        for (int bit = 7; bit >= 0; --bit) value = 3 * value + ((byte >> bit) & 1);
        ternary[byte] = static_cast<std::int16_t>(value);
    }
    return ternary;
}

constexpr std::array<std::int16_t, 256> kTernary = MakeTernary();

constexpr Set kColumnA = 0x0101010101010101ULL;

// The squares of a row or a column in order, as the low byte.
inline unsigned Row(Set x, int row) { return static_cast<unsigned>((x >> (8 * row)) & 0xFF); }
inline unsigned Column(Set x, int column) {
    return static_cast<unsigned>((((x >> column) & kColumnA) * 0x0102040810204080ULL) >> 56);
}

// A diagonal has one square in each of its columns: multiplying gathers them by column into
// the top byte, with no carries.
struct Diagonal {
    Set mask = 0;
    int firstColumn = 0;
};

inline unsigned OnDiagonal(Set x, const Diagonal& d) {
    return static_cast<unsigned>((((x & d.mask) * kColumnA) >> 56) >> d.firstColumn);
}

// The diagonals of each length from 8 down to 4: each kind's lines, the same under the board's
// symmetries.
constexpr std::array<std::array<Diagonal, 4>, 5> MakeDiagonals() {
    std::array<std::array<Diagonal, 4>, 5> out{};
    for (int k = 0; k < 5; ++k) {
        const int length = 8 - k;
        for (int i = 0; i < length; ++i) {
            out[k][0].mask |= bits::Bit(8 * (i + k) + i);
            out[k][1].mask |= bits::Bit(8 * i + i + k);
            out[k][2].mask |= bits::Bit(8 * (i + k) + 7 - i);
            out[k][3].mask |= bits::Bit(8 * i + 7 - i - k);
        }
        out[k][1].firstColumn = k;
        out[k][2].firstColumn = k;
    }
    return out;
}

constexpr auto kDiagonals = MakeDiagonals();

inline int Lookup(const std::int16_t* table, unsigned own, unsigned opp) {
    return table[kTernary[own] + 2 * kTernary[opp]];
}

inline int Lines(const std::int16_t* table, Set own, Set opp, int k) {
    return Lookup(table, Row(own, k), Row(opp, k)) +
           Lookup(table, Row(own, 7 - k), Row(opp, 7 - k)) +
           Lookup(table, Column(own, k), Column(opp, k)) +
           Lookup(table, Column(own, 7 - k), Column(opp, 7 - k));
}

inline int Diagonals(const std::int16_t* table, Set own, Set opp, int k) {
    int value = 0;
    for (int i = 0; i < 4; ++i) {
        // The two long diagonals are listed twice: each counts once.
        if (k == 0 && (i & 1) != 0) continue;
        const Diagonal& d = kDiagonals[k][i];
        value += Lookup(table, OnDiagonal(own, d), OnDiagonal(opp, d));
    }
    return value;
}

}  // namespace

int Evaluate(std::uint64_t own, std::uint64_t opp) {
    int value = Lines(kLine0.data(), own, opp, 0) + Lines(kLine1.data(), own, opp, 1) +
                Lines(kLine2.data(), own, opp, 2) + Lines(kLine3.data(), own, opp, 3);
    value += Diagonals(kLine4.data(), own, opp, 0) + Diagonals(kLine5.data(), own, opp, 1) +
             Diagonals(kLine6.data(), own, opp, 2) + Diagonals(kLine7.data(), own, opp, 3) +
             Diagonals(kLine8.data(), own, opp, 4);
    const Set empty = ~(own | opp);
    value += kMobilityWeight * (Count(bits::Moves(own, opp)) - Count(bits::Moves(opp, own)));
    value += kFrontierWeight *
             (Count(bits::Neighbours(opp) & empty) - Count(bits::Neighbours(own) & empty));
    return value;
}

}  // namespace velmo::solve

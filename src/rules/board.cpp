#include "rules/board.h"

#include <bit>
#include <utility>

namespace velmo {

namespace {

constexpr std::uint64_t kNotColumnA = 0xFEFEFEFEFEFEFEFEULL;
constexpr std::uint64_t kNotColumnH = 0x7F7F7F7F7F7F7F7FULL;

// One step of every disc of `x` along `D`; a step off the board's side is dropped, so nothing
// wraps into the next row.
template <Direction D>
constexpr std::uint64_t Shift(std::uint64_t x) {
    constexpr int step = 8 * D.rowStep + D.colStep;
    std::uint64_t moved = 0;
    if constexpr (step > 0) {
        moved = x << step;
    } else {
        moved = x >> -step;
    }
    if constexpr (D.colStep > 0) return moved & kNotColumnA;
    if constexpr (D.colStep < 0) return moved & kNotColumnH;
    return moved;
}

// The discs a move on the one square `move` turns along `D`. The line is walked square by square,
// so it ends at its first square that is not the opponent's: most lines are one square long,
// and this runs for every move of every replay.
template <Direction D>
constexpr std::uint64_t FlipsAlong(std::uint64_t move, std::uint64_t own, std::uint64_t opp) {
    std::uint64_t line = 0;
    std::uint64_t next = Shift<D>(move);
    while ((next & opp) != 0) {
        line |= next;
        next = Shift<D>(next);
    }
    return (next & own) != 0 ? line : 0;
}

// The empty squares that end, along `D`, a line of the opponent's discs begun next to a disc of
// `own`: the moves that turn such a line. Every disc of `own` at once, so the line is grown six
// times, the most that fit between two squares.
template <Direction D>
constexpr std::uint64_t MovesAlong(std::uint64_t own, std::uint64_t opp, std::uint64_t empty) {
    std::uint64_t line = Shift<D>(own) & opp;
    for (int k = 0; k < 5; ++k) line |= Shift<D>(line) & opp;
    return Shift<D>(line) & empty;
}

// Or of `along<D>` over the eight directions.
template <typename Along>
constexpr std::uint64_t EveryDirection(Along along) {
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
        return (along.template operator()<kDirections[I]>() | ...);
    }
    (std::make_index_sequence<kDirections.size()>{});
}

std::uint64_t Bit(Square square) { return std::uint64_t{1} << square.Cell(); }

}  // namespace

Board Board::Start() {
    Board board;
    for (Square square : kCentreSquares) {
        (StartingDisc(square) == Side::Black ? board.black : board.white) |= Bit(square);
    }
    return board;
}

std::optional<Side> Board::operator[](Square square) const {
    if (!square.IsSquare()) return std::nullopt;
    if ((black & Bit(square)) != 0) return Side::Black;
    if ((white & Bit(square)) != 0) return Side::White;
    return std::nullopt;
}

bool Board::Holds(Square square, Side side) const {
    return square.IsSquare() && ((side == Side::Black ? black : white) & Bit(square)) != 0;
}

std::uint64_t Board::Flips(Square square, Side side) const {
    if (!square.IsSquare()) return 0;
    const std::uint64_t move = Bit(square);
    if (((black | white) & move) != 0) return 0;
    const std::uint64_t own = side == Side::Black ? black : white;
    const std::uint64_t opp = side == Side::Black ? white : black;
    return EveryDirection([&]<Direction D>() { return FlipsAlong<D>(move, own, opp); });
}

bool Board::Play(Square square, Side side) {
    const std::uint64_t flips = Flips(square, side);
    if (flips == 0) return false;
    const std::uint64_t move = Bit(square);
    if (side == Side::Black) {
        black |= flips | move;
        white &= ~flips;
    } else {
        white |= flips | move;
        black &= ~flips;
    }
    return true;
}

std::uint64_t Board::LegalMoves(Side side) const {
    const std::uint64_t own = side == Side::Black ? black : white;
    const std::uint64_t opp = side == Side::Black ? white : black;
    const std::uint64_t empty = ~(black | white);
    return EveryDirection([&]<Direction D>() { return MovesAlong<D>(own, opp, empty); });
}

std::vector<Square> Board::LegalSquares(Side side) const {
    std::vector<Square> squares;
    for (std::uint64_t set = LegalMoves(side); set != 0; set &= set - 1) {
        squares.push_back(Square::OfCell(std::countr_zero(set)));
    }
    return squares;
}

DiscCount Board::Discs() const { return {std::popcount(black), std::popcount(white)}; }

}  // namespace velmo

/*
 * Works out moves and turned discs with shifts on whole 64-bit sets instead of walking squares.
 * Shift moves a set one step, FlipsAlong and MovesAlong build lines from it for one direction, and
 * the member functions join the eight directions. Play relies on Flips both for legality and for
 * the discs to turn, while LegalMoves finds all moves of a side at once without trying squares.
 */
#include "rules/bit_board.h"

#include <bit>

namespace velmo {

namespace {

// Bit 0 of each byte is column A and bit 7 column H; each mask clears one of these columns.
constexpr std::uint64_t kNotColumnA = 0xFEFEFEFEFEFEFEFEULL;
constexpr std::uint64_t kNotColumnH = 0x7F7F7F7F7F7F7F7FULL;

// One step of every disc of `x` in a direction; a step off the board's side is dropped, so
// nothing wraps into the next row.
template <int Step>
constexpr std::uint64_t Shift(std::uint64_t x) {
    // A step right from H4 (bit 31) lands on bit 32, which is A5, so a step to the right clears
    // column A and a step to the left column H. Steps of 8 need no mask: their bits fall off the
    // end of the word.
    if constexpr (Step == 1) return (x << 1) & kNotColumnA;
    if constexpr (Step == -1) return (x >> 1) & kNotColumnH;
    if constexpr (Step == 8) return x << 8;
    if constexpr (Step == -8) return x >> 8;
    if constexpr (Step == 9) return (x << 9) & kNotColumnA;
    if constexpr (Step == 7) return (x << 7) & kNotColumnH;
    if constexpr (Step == -7) return (x >> 7) & kNotColumnA;
    if constexpr (Step == -9) return (x >> 9) & kNotColumnH;
}

// The opponent's discs in one line from `move`, kept when a disc of `own` closes the line.
template <int Step>
constexpr std::uint64_t FlipsAlong(std::uint64_t move, std::uint64_t own, std::uint64_t opp) {
    // Six steps in all, since at most six discs fit between the two ends of a line of eight.
    // Masking with `opp` each time stops the line at its first gap or own disc.
    std::uint64_t line = Shift<Step>(move) & opp;
    line |= Shift<Step>(line) & opp;
    line |= Shift<Step>(line) & opp;
    line |= Shift<Step>(line) & opp;
    line |= Shift<Step>(line) & opp;
    line |= Shift<Step>(line) & opp;
    // From the start, black on D3 (bit 19) going by 8 meets white on D4 (27), then black on D5
    // (35), so bit 27 is returned. With no opponent's disc next to the move the line is empty and
    // the result is 0.
    return (Shift<Step>(line) & own) != 0 ? line : 0;
}

// The empty squares from which a line of the opponent's discs runs to a disc of `own`.
template <int Step>
constexpr std::uint64_t MovesAlong(std::uint64_t own, std::uint64_t opp, std::uint64_t empty) {
    // The walk goes the other way from FlipsAlong, from the own discs outwards: from the start,
    // black on E4 going by -1 crosses D4 and ends on C4, a legal move.
    std::uint64_t line = Shift<Step>(own) & opp;
    line |= Shift<Step>(line) & opp;
    line |= Shift<Step>(line) & opp;
    line |= Shift<Step>(line) & opp;
    line |= Shift<Step>(line) & opp;
    line |= Shift<Step>(line) & opp;
    return Shift<Step>(line) & empty;
}

std::uint64_t Bit(Square square) { return std::uint64_t{1} << square.Cell(); }

}  // namespace

BitBoard BitBoard::Start() { return Of(StartPosition()); }

BitBoard BitBoard::Of(const Board& board) {
    BitBoard bits;
    for (int cell = 0; cell < 64; ++cell) {
        const Square square = Square::OfCell(cell);
        if (board.Holds(square, Side::Black)) bits.black |= Bit(square);
        if (board.Holds(square, Side::White)) bits.white |= Bit(square);
    }
    return bits;
}

Board BitBoard::ToBoard() const {
    Board board = StartPosition();
    for (int cell = 0; cell < 64; ++cell) {
        const std::uint64_t bit = std::uint64_t{1} << cell;
        std::int8_t value = kEmpty;
        if ((black & bit) != 0) value = static_cast<std::int8_t>(Side::Black);
        if ((white & bit) != 0) value = static_cast<std::int8_t>(Side::White);
        board.cells[static_cast<std::size_t>(Square::OfCell(cell).Code())] = value;
    }
    return board;
}

std::uint64_t BitBoard::Flips(Square square, Side side) const {
    // Bit shifts by the cell index, which must be 0 to 63, so anything that is no square is turned
    // away first.
    if (!square.IsSquare()) return 0;
    const std::uint64_t move = Bit(square);
    if (((black | white) & move) != 0) return 0;
    const std::uint64_t own = side == Side::Black ? black : white;
    const std::uint64_t opp = side == Side::Black ? white : black;
    return FlipsAlong<1>(move, own, opp) | FlipsAlong<-1>(move, own, opp) |
           FlipsAlong<8>(move, own, opp) | FlipsAlong<-8>(move, own, opp) |
           FlipsAlong<9>(move, own, opp) | FlipsAlong<-9>(move, own, opp) |
           FlipsAlong<7>(move, own, opp) | FlipsAlong<-7>(move, own, opp);
}

bool BitBoard::Play(Square square, Side side) {
    const std::uint64_t flips = Flips(square, side);
    if (flips == 0) return false;
    const std::uint64_t move = Bit(square);
    if (side == Side::Black) {
        // The turned discs enter one set and leave the other, so no square is ever in both. The
        // played square was empty and needs no clearing.
        black |= flips | move;
        white &= ~flips;
    } else {
        white |= flips | move;
        black &= ~flips;
    }
    return true;
}

std::uint64_t BitBoard::LegalMoves(Side side) const {
    const std::uint64_t own = side == Side::Black ? black : white;
    const std::uint64_t opp = side == Side::Black ? white : black;
    // Taken squares are masked out at the end of each line, which matches Flips giving none for
    // them.
    const std::uint64_t empty = ~(black | white);
    return MovesAlong<1>(own, opp, empty) | MovesAlong<-1>(own, opp, empty) |
           MovesAlong<8>(own, opp, empty) | MovesAlong<-8>(own, opp, empty) |
           MovesAlong<9>(own, opp, empty) | MovesAlong<-9>(own, opp, empty) |
           MovesAlong<7>(own, opp, empty) | MovesAlong<-7>(own, opp, empty);
}

DiscCount BitBoard::Discs() const { return {std::popcount(black), std::popcount(white)}; }

}  // namespace velmo

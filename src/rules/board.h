#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "rules/square.h"

namespace velmo {

// What a board cell holds: a disc (the value of its side), nothing, or the border.
inline constexpr std::int8_t kEmpty = 0;
inline constexpr std::int8_t kBorder = 9;
inline constexpr int kBoardCells = 100;

// The eight neighbour offsets on the bordered board, in the order the rules walk them.
inline constexpr std::array<int, 8> kDirections = {-11, -10, -9, -1, 1, 9, 10, 11};

// A 10 × 10 board: the 64 squares at their codes, framed by border cells so that a walk along a
// line stops at the edge without a bounds check.
struct Board {
    std::array<std::int8_t, kBoardCells> cells{};

    std::int8_t operator[](Square square) const { return cells[static_cast<std::size_t>(square.Code())]; }
    bool Holds(Square square, Side side) const { return (*this)[square] == static_cast<std::int8_t>(side); }
    bool IsEmpty(Square square) const { return (*this)[square] == kEmpty; }

    friend bool operator==(const Board&, const Board&) = default;
};

struct DiscCount {
    int black = 0;
    int white = 0;
    friend bool operator==(const DiscCount&, const DiscCount&) = default;
};

// Empty squares, white on D4 and E5, black on E4 and D5, the 36 border cells.
const Board& StartPosition();

// Plays `square` for `side`: true when at least one disc turned. The board changes only then.
bool Play(Board& board, Square square, Side side);

// True when `side` may play `square`. Never changes the board.
bool IsLegal(const Board& board, Square square, Side side);

// True when `side` has at least one legal move.
bool HasLegalMove(const Board& board, Side side);

// The squares `side` may play, in square order.
std::vector<Square> LegalMoves(const Board& board, Side side);

DiscCount CountDiscs(const Board& board);

}  // namespace velmo

#pragma once

// The slow reference the rules are cross-checked against: a 10 × 10 board walked one cell at a
// time, and a replay on it written the plain way, pass by pass.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "rules/board.h"
#include "rules/replay.h"
#include "rules/square.h"

namespace velmo::test {

// What a mailbox cell holds: a disc (the value of its side), nothing, or the border.
inline constexpr std::int8_t kEmpty = 0;
inline constexpr std::int8_t kBorder = 9;
inline constexpr int kMailboxCells = 100;

// The index of a square on the bordered board: 10 × (row + 1) + (column + 1), 11 (A1) to 88.
constexpr int MailboxIndex(Square square) { return 10 * (square.Row() + 1) + square.Col() + 1; }

// The 64 squares at their mailbox indexes, framed by border cells so that a walk along a line
// stops at the edge without a bounds check.
struct MailboxBoard {
    std::array<std::int8_t, kMailboxCells> cells{};

    std::int8_t operator[](Square square) const {
        return cells[static_cast<std::size_t>(MailboxIndex(square))];
    }
    bool Holds(Square square, Side side) const {
        return (*this)[square] == static_cast<std::int8_t>(side);
    }
    bool IsEmpty(Square square) const { return (*this)[square] == kEmpty; }

    friend bool operator==(const MailboxBoard&, const MailboxBoard&) = default;
};

// Empty squares, white on D4 and E5, black on E4 and D5, the 36 border cells.
MailboxBoard MailboxStart();
MailboxBoard MailboxOf(const Board& board);
Board ToBoard(const MailboxBoard& board);

// Plays `square` for `side`: true when at least one disc turned. The board changes only then.
bool Play(MailboxBoard& board, Square square, Side side);
bool IsLegal(const MailboxBoard& board, Square square, Side side);
bool HasLegalMove(const MailboxBoard& board, Side side);
// The squares `side` may play, in index order.
std::vector<Square> LegalMoves(const MailboxBoard& board, Side side);
DiscCount CountDiscs(const MailboxBoard& board);

// ReplayMoves on the mailbox board: the same Replay, field for field.
Replay MailboxReplayMoves(std::span<const Square> moves);

}  // namespace velmo::test

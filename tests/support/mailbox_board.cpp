/*
 * Plays moves on a bordered array by stepping from cell to cell, and replays whole games on it.
 * Play and IsLegal share one line walk, EnclosingEnd, so legality and turning agree; the move list
 * and the pass rule are built on them. The replay keeps its position in the array and converts it
 * to a Board at the end.
 */
#include "mailbox_board.h"

namespace velmo::test {

namespace {

constexpr bool IsBorder(int index) {
    const int r = index / 10;
    const int c = index % 10;
    return r == 0 || r == 9 || c == 0 || c == 9;
}

constexpr int Offset(Direction d) { return 10 * d.rowStep + d.colStep; }

// Walks from `from` along `d` over the opponent's discs and tells where the walk ends when it
// ends on a disc of `own` after at least one of them, else 0. The border stops every walk.
int EnclosingEnd(const std::int8_t* cells, int from, int d, std::int8_t own) {
    // `-own` is the opponent, which needs the two sides to be opposite numbers; empty and border
    // must match neither, so that both end the walk. Index 0 is a border cell and can therefore
    // mean that nothing is enclosed. For Black on D3 at the start, from 34 with step 10: 44 is
    // white, 54 is black, and 54 is returned.
    int index = from + d;
    if (cells[index] != -own) return 0;
    do {
        index += d;
    } while (cells[index] == -own);
    return cells[index] == own ? index : 0;
}

}  // namespace

MailboxBoard MailboxStart() { return MailboxOf(Board::Start()); }

MailboxBoard MailboxOf(const Board& board) {
    // Cells start as 0, which is kEmpty, so the border and the discs are all that has to be
    // written.
    MailboxBoard mailbox;
    for (int i = 0; i < kMailboxCells; ++i) {
        if (IsBorder(i)) mailbox.cells[static_cast<std::size_t>(i)] = kBorder;
    }
    for (int cell = 0; cell < 64; ++cell) {
        const Square square = Square::OfCell(cell);
        if (const auto side = board[square]) {
            mailbox.cells[static_cast<std::size_t>(MailboxIndex(square))] =
                static_cast<std::int8_t>(*side);
        }
    }
    return mailbox;
}

Board ToBoard(const MailboxBoard& board) {
    Board bits;
    for (int cell = 0; cell < 64; ++cell) {
        const Square square = Square::OfCell(cell);
        if (board.Holds(square, Side::Black)) bits.black |= std::uint64_t{1} << cell;
        if (board.Holds(square, Side::White)) bits.white |= std::uint64_t{1} << cell;
    }
    return bits;
}

bool Play(MailboxBoard& board, Square square, Side side) {
    if (!square.IsSquare() || !board.IsEmpty(square)) return false;
    std::int8_t* cells = board.cells.data();
    const int from = MailboxIndex(square);
    const auto own = static_cast<std::int8_t>(side);
    bool played = false;
    // Every line is turned, not only the first that can be.
    for (Direction direction : kDirections) {
        const int d = Offset(direction);
        const int end = EnclosingEnd(cells, from, d, own);
        if (end == 0) continue;
        // Goes back from the enclosing disc to the played square, both excluded, and so touches
        // just the discs between.
        for (int index = end - d; index != from; index -= d) cells[index] = own;
        played = true;
    }
    if (played) cells[from] = own;
    return played;
}

bool IsLegal(const MailboxBoard& board, Square square, Side side) {
    if (!square.IsSquare() || !board.IsEmpty(square)) return false;
    for (Direction direction : kDirections) {
        if (EnclosingEnd(board.cells.data(), MailboxIndex(square), Offset(direction),
                         static_cast<std::int8_t>(side)) != 0)
            return true;
    }
    return false;
}

bool HasLegalMove(const MailboxBoard& board, Side side) { return !LegalMoves(board, side).empty(); }

std::vector<Square> LegalMoves(const MailboxBoard& board, Side side) {
    std::vector<Square> legal;
    for (int cell = 0; cell < 64; ++cell) {
        if (IsLegal(board, Square::OfCell(cell), side)) legal.push_back(Square::OfCell(cell));
    }
    return legal;
}

DiscCount CountDiscs(const MailboxBoard& board) {
    DiscCount count;
    for (int cell = 0; cell < 64; ++cell) {
        if (board.Holds(Square::OfCell(cell), Side::Black)) ++count.black;
        if (board.Holds(Square::OfCell(cell), Side::White)) ++count.white;
    }
    return count;
}

Replay MailboxReplayMoves(std::span<const Square> moves) {
    Replay r;
    const int last = moves.size() < kMaxMove ? static_cast<int>(moves.size()) : kMaxMove;
    for (int n = 1; n <= last; ++n) {
        r.moves[static_cast<std::size_t>(n)] = moves[static_cast<std::size_t>(n - 1)];
        r.cellCount[static_cast<std::size_t>(n)] = 1;
    }
    MailboxBoard board = MailboxStart();
    Side side = Side::Black;
    int n = 1;
    for (; n <= last; ++n) {
        const Square square = r.moves[static_cast<std::size_t>(n)];
        // Checked before Play, which would also refuse a non-square, and the stop would then read
        // Illegal.
        if (!square.IsSquare()) {
            r.stop = StopReason::Gap;
            break;
        }
        if (Play(board, square, side)) {
            side = Opponent(side);
            continue;
        }
        // A pass is accepted when `side` has no move at all. The test on the left must come first,
        // as Play changes the board when it succeeds.
        if (HasLegalMove(board, side) || !Play(board, square, Opponent(side))) {
            r.stop = StopReason::Illegal;
            break;
        }
        // `side` stays as it is: its opponent has just moved, so it is to move again.
        r.passedBefore |= std::uint64_t{1} << n;
    }
    // n is the move that failed, or last + 1 after a full replay: a stop at move 3 gives
    // movesPlayed 2 and stopNumber 3.
    r.movesPlayed = n - 1;
    r.stopNumber = r.stop == StopReason::None ? 0 : n;
    r.sideToMove = side;
    r.board = ToBoard(board);
    r.discs = CountDiscs(board);
    r.gameOver = !HasLegalMove(board, Side::Black) && !HasLegalMove(board, Side::White);
    return r;
}

}  // namespace velmo::test

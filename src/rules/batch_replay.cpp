/*
 * Replays a move list in one pass on a BitBoard and fills the Replay as it goes. The pass rule is
 * written out here instead of going through Position::PlayOrPass, so a change to the rule has to
 * be made in both places.
 */
#include "rules/batch_replay.h"

#include "rules/bit_board.h"

namespace velmo {

Replay ReplayMovesBatch(std::span<const Square> moves) {
    Replay r;
    const int last = moves.size() < kMaxMove ? static_cast<int>(moves.size()) : kMaxMove;
    BitBoard board = BitBoard::Start();
    Side side = Side::Black;
    int n = 1;
    for (; n <= last; ++n) {
        const Square square = moves[static_cast<std::size_t>(n - 1)];
        r.moves[static_cast<std::size_t>(n)] = square;
        r.cellCount[static_cast<std::size_t>(n)] = 1;
        if (!square.IsSquare()) {
            r.stop = StopReason::Gap;
            break;
        }
        if (board.Play(square, side)) {
            side = Opponent(side);
            continue;
        }
        // A side that has a move may not pass, so the other side is tried only after HasLegalMove
        // fails; a refused Play leaves the board as it was.
        if (board.HasLegalMove(side) || !board.Play(square, Opponent(side))) {
            r.stop = StopReason::Illegal;
            break;
        }
        // `side` stays as it is: the side that passed moves next.
        r.passedBefore |= std::uint64_t{1} << n;
    }
    // The move table holds every move given, also past the stop, as ReplayMoves keeps it.
    for (int m = n + 1; m <= last; ++m) {
        r.moves[static_cast<std::size_t>(m)] = moves[static_cast<std::size_t>(m - 1)];
        r.cellCount[static_cast<std::size_t>(m)] = 1;
    }
    // On a stop n is the number refused, otherwise last + 1, so n - 1 moves were played either
    // way.
    r.movesPlayed = n - 1;
    r.stopNumber = r.stop == StopReason::None ? 0 : n;
    r.sideToMove = side;
    r.board = board.ToBoard();
    r.discs = board.Discs();
    r.gameOver = !board.HasLegalMove(Side::Black) && !board.HasLegalMove(Side::White);
    return r;
}

}  // namespace velmo

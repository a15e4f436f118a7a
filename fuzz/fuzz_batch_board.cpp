// The bit board against the slow mailbox reference on arbitrary play. Each input byte is
// a move: bits 0-5 the square's cell, bit 6 the side (set: White), 0xFF no square at all. Every
// move is tried on both boards, played or refused alike; after each, both sides' legal moves and
// the boards must agree. The whole input, read as a game's move list, must replay the same way
// on both (ReplayMoves against the reference's replay, field for field).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "invariants.h"
#include "mailbox_board.h"
#include "rules/board.h"
#include "rules/replay.h"

using namespace velmo;
using velmo::fuzz::Require;
using velmo::test::MailboxBoard;

namespace {

Square SquareOf(std::uint8_t byte) { return byte == 0xFF ? Square{} : Square::OfCell(byte & 63); }

void RequireSameMoves(const MailboxBoard& board, const Board& bits) {
    for (Side side : {Side::Black, Side::White}) {
        Require(bits.HasLegalMove(side) == test::HasLegalMove(board, side), "HasLegalMove differs");
        const std::uint64_t mask = bits.LegalMoves(side);
        for (int cell = 0; cell < 64; ++cell) {
            Require(
                (((mask >> cell) & 1U) != 0) == test::IsLegal(board, Square::OfCell(cell), side),
                "legal move " + Square::OfCell(cell).Name() + " differs");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    MailboxBoard board = test::MailboxStart();
    Board bits = Board::Start();
    std::vector<Square> moves;
    for (std::size_t i = 0; i < size; ++i) {
        const Square square = SquareOf(data[i]);
        const Side side = (data[i] & 0x40) != 0 ? Side::White : Side::Black;
        moves.push_back(square);
        const bool played = test::Play(board, square, side);
        Require(bits.Play(square, side) == played, "Play differs");
        Require(test::MailboxOf(bits) == board, "boards differ after a move");
        Require(test::ToBoard(board) == bits, "bit board of the board differs");
        const DiscCount discs = bits.Discs();
        Require(discs == test::CountDiscs(board), "disc counts differ");
        RequireSameMoves(board, bits);
    }

    const Replay slow = test::MailboxReplayMoves(moves);
    const Replay fast = ReplayMoves(moves);
    Require(fast.moves == slow.moves && fast.cellCount == slow.cellCount,
            "replayed move tables differ");
    Require(fast.movesPlayed == slow.movesPlayed && fast.stop == slow.stop &&
                fast.stopNumber == slow.stopNumber && fast.sideToMove == slow.sideToMove,
            "replays stop differently");
    Require(fast.passedBefore == slow.passedBefore, "replays pass differently");
    Require(fast.board == slow.board && fast.discs == slow.discs && fast.gameOver == slow.gameOver,
            "replays end on different positions");
    return 0;
}

// The batch checker's bit board against the window's rules on arbitrary play. Each input byte is
// a move: bits 0-5 the square's cell, bit 6 the side (set: White), 0xFF no square at all. Every
// move is tried on both boards, played or refused alike; after each, both sides' legal moves and
// the boards must agree. The whole input, read as a game's move list, must replay the same way
// on both (ReplayMovesBatch against ReplayMoves, field for field).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "invariants.h"
#include "rules/batch_replay.h"
#include "rules/bit_board.h"
#include "rules/board.h"
#include "rules/replay.h"

using namespace velmo;
using velmo::fuzz::Require;

namespace {

Square SquareOf(std::uint8_t byte) { return byte == 0xFF ? Square{} : Square::OfCell(byte & 63); }

void RequireSameMoves(const Board& board, const BitBoard& bits) {
    for (Side side : {Side::Black, Side::White}) {
        Require(bits.HasLegalMove(side) == HasLegalMove(board, side), "HasLegalMove differs");
        const std::uint64_t mask = bits.LegalMoves(side);
        for (int cell = 0; cell < 64; ++cell) {
            Require((((mask >> cell) & 1U) != 0) == IsLegal(board, Square::OfCell(cell), side),
                    "legal move " + Square::OfCell(cell).Name() + " differs");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Board board = StartPosition();
    BitBoard bits = BitBoard::Start();
    std::vector<Square> moves;
    for (std::size_t i = 0; i < size; ++i) {
        const Square square = SquareOf(data[i]);
        const Side side = (data[i] & 0x40) != 0 ? Side::White : Side::Black;
        moves.push_back(square);
        const bool played = Play(board, square, side);
        Require(bits.Play(square, side) == played, "Play differs");
        Require(bits.ToBoard() == board, "boards differ after a move");
        Require(BitBoard::Of(board) == bits, "bit board of the board differs");
        const DiscCount discs = bits.Discs();
        Require(discs == CountDiscs(board), "disc counts differ");
        RequireSameMoves(board, bits);
    }

    const Replay slow = ReplayMoves(moves);
    const Replay fast = ReplayMovesBatch(moves);
    Require(fast.moves == slow.moves && fast.cellCount == slow.cellCount, "replayed move tables differ");
    Require(fast.movesPlayed == slow.movesPlayed && fast.stop == slow.stop &&
                fast.stopNumber == slow.stopNumber && fast.sideToMove == slow.sideToMove,
            "replays stop differently");
    Require(fast.passedBefore == slow.passedBefore, "replays pass differently");
    Require(fast.board == slow.board && fast.discs == slow.discs && fast.gameOver == slow.gameOver,
            "replays end on different positions");
    return 0;
}

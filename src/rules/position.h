#pragma once

#include <cstdint>

#include "rules/board.h"
#include "rules/square.h"

namespace velmo {

enum class PlayOutcome : std::uint8_t {
    Played,            // the side to move played it
    PassedThenPlayed,  // the side to move had no move; the other side played it
    Illegal,           // neither side may play it; nothing changed
};

// A position of a game: the board and the side to move.
struct Position {
    Board board = Board::Start();
    Side toMove = Side::Black;

    // The one step every replay takes, passes unmarked: the side to move plays `square`; when it
    // has no move at all it passes, the other side plays `square`, and the side that passed
    // moves next.
    PlayOutcome PlayOrPass(Square square) {
        if (board.Play(square, toMove)) {
            toMove = Opponent(toMove);
            return PlayOutcome::Played;
        }
        if (board.HasLegalMove(toMove) || !board.Play(square, Opponent(toMove))) {
            return PlayOutcome::Illegal;
        }
        return PlayOutcome::PassedThenPlayed;
    }

    // The squares PlayOrPass plays on, as a bit set: the side to move's moves, or the other
    // side's when the side to move has none.
    std::uint64_t PlayableSquares() const {
        const std::uint64_t own = board.LegalMoves(toMove);
        return own != 0 ? own : board.LegalMoves(Opponent(toMove));
    }

    // Neither side can move.
    bool IsOver() const {
        return !board.HasLegalMove(Side::Black) && !board.HasLegalMove(Side::White);
    }

    friend bool operator==(const Position&, const Position&) = default;
};

}  // namespace velmo

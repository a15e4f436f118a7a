/*
 * Replays a game from its first move until the wanted number of squares is empty, or says in words
 * why it cannot get there; the position is set only on success.
 */
#include "solve/game_position.h"

namespace velmo::solve {

PositionAt PositionAtEmpties(std::span<const Square> moves, int empties) {
    PositionAt at;
    Position position;
    auto emptyNow = [&] {
        const DiscCount discs = position.board.Discs();
        return 64 - discs.black - discs.white;
    };
    std::size_t next = 0;
    // When the board already has no more than `empties` empty squares, no move is looked at.
    while (emptyNow() > empties) {
        if (next == moves.size()) {
            at.why = position.IsOver() ? "the game ends with " : "the moves stop with ";
            at.why += std::to_string(emptyNow()) + " empty squares";
            return at;
        }
        if (position.PlayOrPass(moves[next]) == PlayOutcome::Illegal) {
            at.why = "move " + std::to_string(next + 1) + " " +
                     (moves[next].IsSquare() ? moves[next].Name() : std::string("?")) +
                     " cannot be played";
            return at;
        }
        ++next;
    }
    at.position = position;
    return at;
}

}  // namespace velmo::solve

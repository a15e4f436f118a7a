#pragma once

#include <memory>
#include <string>

#include "rules/position.h"

namespace velmo::solve {
class Solver;
}

namespace velmo::repair {

// How natural a game's moves are as real players make them: each move's share of a softmax over
// the legal moves of its position, by how good each move is. Two repairs of a sheet that give
// different games differ here, and the game of better moves is the likelier one.
class MoveQuality {
public:
    MoveQuality();
    ~MoveQuality();
    MoveQuality(const MoveQuality&) = delete;
    MoveQuality& operator=(const MoveQuality&) = delete;

    // The sum of the log shares of the game's moves from move `from` (1-based) on. `game` holds
    // the cells of the moves in order, one char each, as a replay plays them (passes unmarked);
    // it must replay. Moves before `from` are only played.
    double LogLikelihood(const std::string& game, int from);

private:
    // The log share of the move on `cell` among the moves of the position.
    double LogShare(const Position& position, int cell);

    std::unique_ptr<solve::Solver> solver_;
};

}  // namespace velmo::repair

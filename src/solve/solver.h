#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "rules/board.h"
#include "rules/position.h"
#include "rules/square.h"

namespace velmo::solve {

// When a search gives up: after a time, or when another thread sets the flag. A search that
// gives up says so and gives no score, never a wrong one.
struct Limits {
    std::optional<std::chrono::steady_clock::duration> time;
    const std::atomic<bool>* cancel = nullptr;
};

struct Solution {
    // False when the search stopped at its limits; then score and best mean nothing.
    bool complete = false;
    // The final disc difference for the side to move with perfect play by both sides, the empty
    // squares going to the winner.
    int score = 0;
    // A move that reaches the score; no square when the side to move must pass (the other side
    // then moves) or the game is over.
    Square best;
    std::uint64_t nodes = 0;
};

// The exact endgame search. It keeps its transposition table between searches (positions of one
// game share much of their tree), so one solver serves one thread.
class Solver {
public:
    static constexpr std::size_t kDefaultTableBytes = std::size_t{64} << 20;

    // A table of about `tableBytes` (at least one entry).
    explicit Solver(std::size_t tableBytes = kDefaultTableBytes);
    ~Solver();
    Solver(const Solver&) = delete;
    Solver& operator=(const Solver&) = delete;

    // Solves the position for its side to move.
    Solution Solve(const Position& position, const Limits& limits = {});
    // Solves for the side whose discs are `own`, the other side's `opp`.
    Solution Solve(std::uint64_t own, std::uint64_t opp, const Limits& limits = {});

    // Forgets every solved position.
    void ClearTable();
    std::size_t TableBytes() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

// Black's final disc count with perfect play from the position (empties to the winner), the
// figure the WTHOR theoretical score holds; nothing when the search stopped.
std::optional<int> BlackDiscsWithPerfectPlay(Solver& solver, const Position& position,
                                             const Limits& limits = {});

}  // namespace velmo::solve

#pragma once

#include <array>
#include <cstdint>

namespace velmo {

// Flags kept in the window's state are 16-bit values, true = -1 and false = 0.
using Flag = std::int16_t;
inline constexpr Flag kTrue = -1;
inline constexpr Flag kFalse = 0;

inline constexpr int kBlack = 1;
inline constexpr int kWhite = -1;

// Board cell values.
inline constexpr std::int16_t kEmpty = 0;
inline constexpr std::int16_t kBorder = 9;

inline constexpr int kBoardCells = 100;
inline constexpr int kMaxMove = 60;

// A board square's code, 11 (A1) to 88 (H8), from its scoresheet row and column (0 to 7).
constexpr int SquareCode(int row, int col) { return 10 * (row + 1) + (col + 1); }

// The whole game state the window keeps: the board and move rules' fields, the result of the
// last verification, and the key-entry flag.
struct GameState {
    // 10 × 10 with a border of kBorder; a playable square's index is its square code.
    std::array<std::int16_t, kBoardCells> intBoard{};
    // Slots 1 to 8 hold the neighbour offsets; slot 0 is never used.
    std::array<int, 9> Directions{};
    int SideToMove = 0;
    // Moves[n]: the square code carrying move number n (1 to 60), 0 when none; Moves[0] unused.
    std::array<int, kMaxMove + 1> Moves{};
    int LastValidMove = 0;
    int BlackDiscs = 0;
    std::int16_t WhiteDiscs = 0;
    Flag EntryStarted = kFalse;
};

}  // namespace velmo

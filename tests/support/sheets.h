#pragma once

#include <array>
#include <string>
#include <vector>

#include "controls/cell_grid.h"
#include "rules/board.h"
#include "rules/replay.h"

namespace velmo::test {

using SheetTexts = std::array<std::string, 64>;

// A sheet written as 8 rows of 8 tokens separated by blanks, as a reader sees the board:
// each token is the cell's two-character text with '_' for a blank, ".." for an empty cell.
//   ".. .. 03 .. .. .. .. .."
SheetTexts SheetFromRows(const std::vector<std::string>& rows);

// The sheet a move string gives: the k-th move's cell holds k as a two-digit text.
SheetTexts SheetFromMoves(const std::string& moves);

void WriteSheet(CellGrid& grid, const SheetTexts& texts);
SheetTexts ReadSheet(const CellGrid& grid);

// The position as 8 lines of 'X' (black), 'O' (white) and '.' (empty), rows 1 to 8.
std::string BoardPicture(const Board& board);
char BoardChar(const Board& board, Square square);

// The position painted on a scoresheet grid, in that form, by the picture each cell shows.
std::string PaintedPicture(const CellGrid& sheet);

// The start position in that form.
inline constexpr const char* kStartPicture =
    "........\n"
    "........\n"
    "........\n"
    "...OX...\n"
    "...XO...\n"
    "........\n"
    "........\n"
    "........\n";

// The non-empty entries of the move list as "index:text", in index order.
std::vector<std::string> ListEntries(const CellGrid& list);

// The first game of the 2024 table: 60 moves, 33-31; white has no move before 56, so black plays
// it.
inline constexpr const char* kSampleGame =
    "F5D6C3D3C4F4F6G5E6F7D7C5G3F3C6E7F8B4G6B6E8C7H4C8B3D2D8G8A4A5A3B5G4E3F2G2E2E1C1D1H1G1C2F1G7B2"
    "A1A2B1H8H7H6H5H2H3A6A7A8B7B8";

// The moves of a move string.
std::vector<Square> SquaresOf(const std::string& moves);

// The sheet of a game: move k's number on its square.
SheetNumbers GameSheet(const std::string& moves);

// A finished game: numbers 1 to n, all replayed, and the game over at n (or n = 60).
bool IsLegalGame(const SheetNumbers& numbers);

struct TournamentGame {
    std::string moves;
    int blackScore = 0;
    int whiteScore = 0;
    std::string event;
    std::string black;
    std::string white;
};

// Reads the tab-separated game table (header line first). Empty when the file is missing.
std::vector<TournamentGame> ReadTournamentGames(const std::string& path);

}  // namespace velmo::test

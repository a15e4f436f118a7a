#include "rules/rules.h"

namespace velmo {

namespace {

constexpr std::array<int, 9> kDirections = {0, -11, -10, -9, -1, 1, 9, 10, 11};

constexpr bool IsBorder(int index) {
    const int r = index / 10;
    const int c = index % 10;
    return r == 0 || r == 9 || c == 0 || c == 9;
}

// The start of every replay: empty squares, the 36 border cells, white on D4 and E5, black on E4
// and D5. Worked out once, at compile time.
constexpr std::array<std::int16_t, kBoardCells> StartBoard() {
    std::array<std::int16_t, kBoardCells> board{};
    for (int i = 0; i < kBoardCells; ++i) {
        if (IsBorder(i)) board[static_cast<std::size_t>(i)] = kBorder;
    }
    board[44] = kWhite;
    board[45] = kBlack;
    board[54] = kBlack;
    board[55] = kWhite;
    return board;
}

constexpr std::array<std::int16_t, kBoardCells> kStartBoard = StartBoard();

// Walks from `from` along `d` over the opponent's discs and tells whether the walk ended on a
// disc of intColor after at least one of them, so that the line between can be turned. The border
// stops every walk, so it never leaves the board.
bool Encloses(const GameState& game, int from, int d, int intColor, int* stop) {
    const std::int16_t* board = game.intBoard.data();
    int index = from + d;
    if (board[index] != -intColor) return false;
    do {
        index += d;
    } while (board[index] == -intColor);
    *stop = index;
    return board[index] == intColor;
}

}  // namespace

void InitVariabili(GameState& game) {
    game.SideToMove = kBlack;
    game.intBoard = kStartBoard;
    game.Directions = kDirections;
}

bool Muovi(GameState& game, int intPos, int intColor) {
    // A side is 1 or -1; any other colour would walk over empty squares without end.
    if (intPos < 0 || intPos >= kBoardCells || (intColor != kBlack && intColor != kWhite)) {
        return false;
    }
    if (game.intBoard[static_cast<std::size_t>(intPos)] != kEmpty) return false;
    bool played = false;
    for (int slot = 1; slot <= 8; ++slot) {
        const int d = game.Directions[static_cast<std::size_t>(slot)];
        int stop = 0;
        if (!Encloses(game, intPos, d, intColor, &stop)) continue;
        for (int index = stop - d; index != intPos; index -= d) {
            game.intBoard[static_cast<std::size_t>(index)] = static_cast<std::int16_t>(intColor);
        }
        game.intBoard[static_cast<std::size_t>(intPos)] = static_cast<std::int16_t>(intColor);
        played = true;
    }
    return played;
}

bool EsisteMossa(const GameState& game, int intColor) {
    if (intColor != kBlack && intColor != kWhite) return false;
    for (int s = 11; s <= 88; ++s) {
        if (game.intBoard[static_cast<std::size_t>(s)] != kEmpty) continue;
        for (int slot = 1; slot <= 8; ++slot) {
            const int d = game.Directions[static_cast<std::size_t>(slot)];
            int stop = 0;
            if (Encloses(game, s, d, intColor, &stop)) return true;
        }
    }
    return false;
}

}  // namespace velmo

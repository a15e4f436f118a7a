#include "rules/board.h"

namespace velmo {

namespace {

constexpr bool IsBorder(int index) {
    const int r = index / 10;
    const int c = index % 10;
    return r == 0 || r == 9 || c == 0 || c == 9;
}

// Worked out once, at compile time.
constexpr Board MakeStartPosition() {
    Board board;
    for (int i = 0; i < kBoardCells; ++i) {
        if (IsBorder(i)) board.cells[static_cast<std::size_t>(i)] = kBorder;
    }
    board.cells[44] = static_cast<std::int8_t>(Side::White);
    board.cells[45] = static_cast<std::int8_t>(Side::Black);
    board.cells[54] = static_cast<std::int8_t>(Side::Black);
    board.cells[55] = static_cast<std::int8_t>(Side::White);
    return board;
}

constexpr Board kStartPosition = MakeStartPosition();

// Walks from `from` along `d` over the opponent's discs and tells where the walk ends when it
// ends on a disc of `side` after at least one of them (so the line between can be turned), else
// 0. The border stops every walk.
int EnclosingEnd(const std::int8_t* cells, int from, int d, std::int8_t own) {
    int index = from + d;
    if (cells[index] != -own) return 0;
    do {
        index += d;
    } while (cells[index] == -own);
    return cells[index] == own ? index : 0;
}

bool Encloses(const std::int8_t* cells, int from, std::int8_t own) {
    for (int d : kDirections) {
        if (EnclosingEnd(cells, from, d, own) != 0) return true;
    }
    return false;
}

}  // namespace

const Board& StartPosition() { return kStartPosition; }

namespace {

// Turns the opponent's discs between `from` and the end of the line along D when that line is
// enclosed. D is a template argument so that each of the eight walks is its own straight code:
// Play runs for every move of every verification.
template <int D>
bool TurnLine(std::int8_t* cells, int from, std::int8_t own) {
    const int end = EnclosingEnd(cells, from, D, own);
    if (end == 0) return false;
    for (int index = end - D; index != from; index -= D) cells[index] = own;
    return true;
}

}  // namespace

bool Play(Board& board, Square square, Side side) {
    if (!square.IsSquare() || !board.IsEmpty(square)) return false;
    std::int8_t* cells = board.cells.data();
    const int from = square.Code();
    const auto own = static_cast<std::int8_t>(side);
    static_assert(kDirections == std::array<int, 8>{-11, -10, -9, -1, 1, 9, 10, 11});
    // Or-assigned one by one, never ||: every line is turned, not only the first that can be.
    bool played = TurnLine<-11>(cells, from, own);
    played |= TurnLine<-10>(cells, from, own);
    played |= TurnLine<-9>(cells, from, own);
    played |= TurnLine<-1>(cells, from, own);
    played |= TurnLine<1>(cells, from, own);
    played |= TurnLine<9>(cells, from, own);
    played |= TurnLine<10>(cells, from, own);
    played |= TurnLine<11>(cells, from, own);
    if (played) cells[from] = own;
    return played;
}

bool IsLegal(const Board& board, Square square, Side side) {
    return square.IsSquare() && board.IsEmpty(square) &&
           Encloses(board.cells.data(), square.Code(), static_cast<std::int8_t>(side));
}

bool HasLegalMove(const Board& board, Side side) {
    const std::int8_t* cells = board.cells.data();
    const auto own = static_cast<std::int8_t>(side);
    for (int s = 11; s <= 88; ++s) {
        if (cells[s] == kEmpty && Encloses(cells, s, own)) return true;
    }
    return false;
}

std::vector<Square> LegalMoves(const Board& board, Side side) {
    std::vector<Square> legal;
    for (int s = 11; s <= 88; ++s) {
        const Square square = Square::FromCode(s);
        if (IsLegal(board, square, side)) legal.push_back(square);
    }
    return legal;
}

DiscCount CountDiscs(const Board& board) {
    DiscCount count;
    for (int s = 11; s <= 88; ++s) {
        const std::int8_t v = board.cells[static_cast<std::size_t>(s)];
        if (v == static_cast<std::int8_t>(Side::Black)) ++count.black;
        if (v == static_cast<std::int8_t>(Side::White)) ++count.white;
    }
    return count;
}

}  // namespace velmo

#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmo {

// The value of a side is also the value of its discs on the board.
enum class Side : std::int8_t { Black = 1, White = -1 };

constexpr Side Opponent(Side side) { return side == Side::Black ? Side::White : Side::Black; }

// "Black" or "White".
const char* SideName(Side side);

// A board square by its index row × 8 + column, 0 (A1) to 63 (H8), the order the scoresheet is
// read in and the bit of the square on the board. The default square is no square at all.
class Square {
public:
    constexpr Square() = default;

    // Row and column 0 to 7, as on the scoresheet.
    static constexpr Square At(int row, int col) {
        if (row < 0 || row > 7 || col < 0 || col > 7) return {};
        return Square(static_cast<std::int8_t>(8 * row + col));
    }
    // The square of a cell index row × 8 + column (0 to 63).
    static constexpr Square OfCell(int cell) {
        return cell < 0 || cell > 63 ? Square{} : Square(static_cast<std::int8_t>(cell));
    }
    // "F5" or "f5"; nothing for any other text.
    static std::optional<Square> FromName(std::string_view name);

    constexpr bool IsSquare() const { return cell_ >= 0; }
    // -1 for no square.
    constexpr int Cell() const { return cell_; }
    constexpr int Row() const { return cell_ < 0 ? -1 : cell_ / 8; }
    constexpr int Col() const { return cell_ < 0 ? -1 : cell_ % 8; }

    // Column letter in capitals and row digit: "F5".
    std::string Name() const;
    constexpr char ColumnLetter() const { return static_cast<char>('A' + Col()); }
    constexpr char RowDigit() const { return static_cast<char>('1' + Row()); }
    void AppendName(std::string& text) const {
        text += ColumnLetter();
        text += RowDigit();
    }

    friend constexpr bool operator==(Square, Square) = default;

private:
    constexpr explicit Square(std::int8_t cell) : cell_(cell) {}
    std::int8_t cell_ = -1;
};

// A line's direction as one step of row (down the sheet) and column (to the right).
struct Direction {
    int rowStep = 0;
    int colStep = 0;
};

inline constexpr Direction kUpLeft{-1, -1};
inline constexpr Direction kUp{-1, 0};
inline constexpr Direction kUpRight{-1, 1};
inline constexpr Direction kLeft{0, -1};
inline constexpr Direction kRight{0, 1};
inline constexpr Direction kDownLeft{1, -1};
inline constexpr Direction kDown{1, 0};
inline constexpr Direction kDownRight{1, 1};
inline constexpr std::array<Direction, 8> kDirections = {kUpLeft, kUp,       kUpRight, kLeft,
                                                         kRight,  kDownLeft, kDown,    kDownRight};

// The four centre squares, which hold the starting discs and never a move: white on D4 and E5,
// black on E4 and D5.
inline constexpr std::array<Square, 4> kCentreSquares = {Square::At(3, 3), Square::At(3, 4),
                                                         Square::At(4, 3), Square::At(4, 4)};
constexpr bool IsCentre(Square square) {
    return (square.Row() == 3 || square.Row() == 4) && (square.Col() == 3 || square.Col() == 4);
}
// The disc a centre square starts with; nothing for every other square.
constexpr std::optional<Side> StartingDisc(Square square) {
    if (!IsCentre(square)) return std::nullopt;
    return square.Row() == square.Col() ? Side::White : Side::Black;
}

}  // namespace velmo

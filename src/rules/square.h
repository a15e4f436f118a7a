#pragma once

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

// A board square by its code 10 × (row + 1) + (column + 1): 11 (A1) to 88 (H8), the index of the
// square on the bordered board. The default square is no square at all (code 0).
class Square {
public:
    constexpr Square() = default;

    // Row and column 0 to 7, as on the scoresheet.
    static constexpr Square At(int row, int col) {
        if (row < 0 || row > 7 || col < 0 || col > 7) return {};
        return Square(static_cast<std::int8_t>(10 * (row + 1) + col + 1));
    }
    // The square of a cell index row × 8 + column (0 to 63).
    static constexpr Square OfCell(int cell) {
        return cell < 0 || cell > 63 ? Square{} : At(cell / 8, cell % 8);
    }
    // No square unless the code names one of the 64.
    static constexpr Square FromCode(int code) {
        return code < 11 || code > 88 || code % 10 == 0 || code % 10 == 9
                   ? Square{}
                   : At(code / 10 - 1, code % 10 - 1);
    }
    // "F5" or "f5"; nothing for any other text.
    static std::optional<Square> FromName(std::string_view name);

    constexpr bool IsSquare() const { return code_ != 0; }
    constexpr int Code() const { return code_; }
    constexpr int Row() const { return code_ / 10 - 1; }
    constexpr int Col() const { return code_ % 10 - 1; }
    constexpr int Cell() const { return 8 * Row() + Col(); }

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
    constexpr explicit Square(std::int8_t code) : code_(code) {}
    std::int8_t code_ = 0;
};

}  // namespace velmo

#include "files/save_formats.h"

#include "rules/square.h"

namespace velmo {

namespace {

constexpr const char* kLineEnd = "\r\n";

// Box-drawing bytes of the frame, written as they stand whatever the code page shows for them.
constexpr char kTopLeft = '\xDA';
constexpr char kHorizontal = '\xC4';
constexpr char kTopJunction = '\xC2';
constexpr char kTopRight = '\xBF';
constexpr char kVertical = '\xB3';
constexpr char kLeftJunction = '\xC3';
constexpr char kCross = '\xC5';
constexpr char kRightJunction = '\xB4';

std::string FrameLine(char left, char junction, char right) {
    std::string line(1, left);
    for (int c = 0; c < 8; ++c) {
        line.append(4, kHorizontal);
        line += c < 7 ? junction : right;
    }
    return line + kLineEnd;
}

// " O ³ " on the white starting squares D4 and E5, " X ³ " on the black ones E4 and D5.
const char* CentreCell(int row, int col) {
    static const std::string white = std::string(" O ") + kVertical + ' ';
    static const std::string black = std::string(" X ") + kVertical + ' ';
    if ((row == 3 && col == 3) || (row == 4 && col == 4)) return white.c_str();
    if ((row == 3 && col == 4) || (row == 4 && col == 3)) return black.c_str();
    return nullptr;
}

void AppendConverted(CodePageText& out, const std::string& utf8) {
    CodePageText converted = ToWindows1252(utf8);
    out.bytes += converted.bytes;
    out.replaced = out.replaced || converted.replaced;
}

}  // namespace

std::string TextFileBytes(const GameState& game) {
    std::string bytes;
    for (int k = 1; k <= kMaxMove; ++k) {
        const Square square = game.Moves[static_cast<std::size_t>(k)];
        if (square.IsSquare()) square.AppendName(bytes);
    }
    return bytes + kLineEnd;
}

CodePageText IsaacFileBytes(const IsaacHeading& heading, const CellGrid& Ref) {
    std::array<std::string, 64> cells;
    for (int i = 0; i < 64; ++i) cells[static_cast<std::size_t>(i)] = Ref.TextArray(i);
    return IsaacFileBytes(heading, cells);
}

CodePageText IsaacFileBytes(const IsaacHeading& heading, const std::array<std::string, 64>& cells) {
    static const std::string top = FrameLine(kTopLeft, kTopJunction, kTopRight);
    static const std::string separator = FrameLine(kLeftJunction, kCross, kRightJunction);
    static const std::string afterText = std::string(" ") + kVertical + ' ';

    CodePageText out;
    for (const std::string* line : {&heading.tournament, &heading.black, &heading.white}) {
        AppendConverted(out, *line);
        out.bytes += kLineEnd;
    }
    out.bytes += top;
    for (int r = 0; r < 8; ++r) {
        out.bytes += kVertical;
        out.bytes += ' ';
        for (int c = 0; c < 8; ++c) {
            if (const char* centre = CentreCell(r, c)) {
                out.bytes += centre;
            } else {
                AppendConverted(out, cells[static_cast<std::size_t>(8 * r + c)]);
                out.bytes += afterText;
            }
        }
        out.bytes += kLineEnd;
        out.bytes += separator;
    }
    return out;
}

}  // namespace velmo

#include "files/save_formats.h"

#include "rules/square.h"
#include "text/control_characters.h"
#include "text/number_text.h"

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

CodePageText Converted(const std::string& utf8, bool& replaced) {
    CodePageText converted = ToWindows1252(utf8);
    replaced = replaced || converted.replaced;
    return converted;
}

// A heading line is one line of the file whatever was pasted into its box: a line break in it
// would shift the whole diagram down and a reader would take the wrong line for the frame.
void AppendHeadingLine(CodePageText& out, const std::string& utf8) {
    out.bytes += Converted(OneLine(utf8), out.replaced).bytes;
    out.bytes += kLineEnd;
}

// A cell's text in the two characters its field has between the bars. Renumbering writes a
// blank before the number (" 54"); a number of one or two digits is set right-aligned in the
// field (" 54" as "54", " 7" as " 7"), so the bars stay under the frame's junctions. A text
// that cannot fit (three digits or more, never a move) is written as it stands.
void AppendCell(CodePageText& out, const std::string& utf8) {
    const std::string text = Converted(utf8, out.replaced).bytes;
    if (text.size() <= 2) {
        out.bytes += text;
        return;
    }
    const std::string trimmed = Trim(text);
    if (trimmed.size() > 2) {
        out.bytes += text;
        return;
    }
    out.bytes.append(2 - trimmed.size(), ' ');
    out.bytes += trimmed;
}

}  // namespace

std::string TextFileBytes(std::span<const Square> moves) {
    std::string bytes;
    for (const Square square : moves) {
        if (square.IsSquare()) square.AppendName(bytes);
    }
    return bytes + kLineEnd;
}

CodePageText IsaacFileBytes(const IsaacHeading& heading, const std::array<std::string, 64>& cells) {
    static const std::string top = FrameLine(kTopLeft, kTopJunction, kTopRight);
    static const std::string separator = FrameLine(kLeftJunction, kCross, kRightJunction);
    static const std::string afterText = std::string(" ") + kVertical + ' ';

    CodePageText out;
    for (const std::string* line : {&heading.tournament, &heading.black, &heading.white}) {
        AppendHeadingLine(out, *line);
    }
    out.bytes += top;
    for (int r = 0; r < 8; ++r) {
        out.bytes += kVertical;
        out.bytes += ' ';
        for (int c = 0; c < 8; ++c) {
            if (const char* centre = CentreCell(r, c)) {
                out.bytes += centre;
            } else {
                AppendCell(out, cells[static_cast<std::size_t>(8 * r + c)]);
                out.bytes += afterText;
            }
        }
        out.bytes += kLineEnd;
        out.bytes += separator;
    }
    return out;
}

}  // namespace velmo

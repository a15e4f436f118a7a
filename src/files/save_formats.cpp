/*
 * Builds the bytes of the two saved file types in memory; nothing here touches the disk. The plain
 * type joins square names, while the framed one converts each text from UTF-8 to Windows-1252 and
 * lays it into a fixed grid. One CodePageText travels through the framed build, gathering both the
 * bytes and whether some character was replaced.
 */
#include "files/save_formats.h"

#include "files/isaac_layout.h"
#include "rules/square.h"
#include "text/control_characters.h"

namespace velmo {

namespace {

constexpr const char* kLineEnd = "\r\n";

// Each cell takes four horizontals and one junction or corner, so a line is 1 + 8 * 5 = 41
// characters before the line end.
std::string FrameLine(char left, char junction, char right) {
    std::string line(1, left);
    for (int c = 0; c < 8; ++c) {
        line.append(4, isaac::kHorizontal);
        line += c < 7 ? junction : right;
    }
    return line + kLineEnd;
}

CodePageText Converted(const std::string& utf8, bool& replaced) {
    CodePageText converted = ToWindows1252(utf8);
    // Once set, the flag stays set: a later text that converts fully must not clear it.
    replaced = replaced || converted.replaced;
    return converted;
}

// A heading line is one line of the file whatever was pasted into its box: a line break in it
// would shift the whole diagram down and a reader would take the wrong line for the frame.
void AppendHeadingLine(CodePageText& out, const std::string& utf8) {
    out.bytes += Converted(OneLine(utf8), out.replaced).bytes;
    out.bytes += kLineEnd;
}

void AppendCell(CodePageText& out, const std::string& utf8) {
    // Conversion comes before the fitting, so the field is measured in single-byte characters
    // rather than in UTF-8 bytes.
    out.bytes += isaac::InField(Converted(utf8, out.replaced).bytes);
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
    using namespace isaac;
    static const std::string top = FrameLine(kTopLeft, kTopJunction, kTopRight);
    static const std::string separator = FrameLine(kLeftJunction, kCross, kRightJunction);
    // Blank, bar, blank: with the two-character field this matches the five characters a cell
    // takes in a frame line.
    static const std::string afterText = std::string(" ") + kVertical + ' ';

    CodePageText out;
    static_assert(kHeadingLines == 3, "a heading line each for the tournament and the players");
    for (const std::string* line : {&heading.tournament, &heading.black, &heading.white}) {
        AppendHeadingLine(out, *line);
    }
    out.bytes += top;
    for (int r = 0; r < 8; ++r) {
        out.bytes += kVertical;
        out.bytes += ' ';
        for (int c = 0; c < 8; ++c) {
            const int cell = 8 * r + c;
            if (const char disc = CentreDisc(cell)) {
                // A blank and the disc fill the two-character field; the caller's text for this
                // cell is not used.
                out.bytes += ' ';
                out.bytes += disc;
            } else {
                AppendCell(out, cells[static_cast<std::size_t>(cell)]);
            }
            out.bytes += afterText;
        }
        out.bytes += kLineEnd;
        out.bytes += separator;
    }
    return out;
}

}  // namespace velmo

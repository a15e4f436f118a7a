#pragma once

#include <string>
#include <string_view>

// The layout of the window's Isaac diagram, known here alone: its writer, its reader and the
// format detector all take it from this file.
namespace velmo::isaac {

// Three heading lines (tournament, black, white), the top border, then each row line followed by
// a separator line.
inline constexpr int kHeadingLines = 3;
inline constexpr int kLines = kHeadingLines + 1 + 2 * 8;

// Box-drawing bytes of code page 437, written as they stand whatever the file's code page shows
// for them.
inline constexpr char kTopLeft = '\xDA';
inline constexpr char kHorizontal = '\xC4';
inline constexpr char kTopJunction = '\xC2';
inline constexpr char kTopRight = '\xBF';
inline constexpr char kVertical = '\xB3';
inline constexpr char kLeftJunction = '\xC3';
inline constexpr char kCross = '\xC5';
inline constexpr char kRightJunction = '\xB4';

// The starting disc a centre cell always shows, whatever the sheet holds there: 'O' on the white
// starting squares, 'X' on the black ones; 0 for every other cell (cell index row × 8 + column).
char CentreDisc(int cell);

// A cell text (in the file's code page) as it stands in its two-character field between the
// bars. Renumbering writes a blank before the number (" 54"), and older files hold such cells
// wider than two characters: a number of one or two characters is set right-aligned in the
// field (" 54" as "54", " 7" as " 7"), so the bars stay under the frame's junctions. A text
// that cannot fit (three characters or more once trimmed, never a move) stands as it is.
std::string InField(std::string_view text);

}  // namespace velmo::isaac

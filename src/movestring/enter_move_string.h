#pragma once

#include <optional>
#include <string>

namespace velmo {

class CellGrid;

// A pair of the move string that names no square: neither a column letter A to H or a to h
// followed by a row digit 1 to 8, nor the pass mark "PA".
struct RefusedPair {
    int pairNumber = 0;  // 1 for the first pair of the text, passes counted
    int position = 0;    // 1-based character position of its first character
    std::string text;    // its two characters
};

// Writes a move string into the sheet: the k-th move pair's cell, by cell index, receives k as a
// two-digit text; "PA" is a pass and takes no number; nothing is cleared; the last character of
// a text of odd length is ignored. The text is read in the Windows-1252 code page, one byte per
// character. When some pair names no square the whole entry is refused and no cell is written,
// so a sheet is never half overwritten; the first such pair is returned.
std::optional<RefusedPair> EnterMoveString(const std::string& text, CellGrid& sheet);

// What the user is told about a refused entry.
std::string RefusalMessage(const RefusedPair& pair);

}  // namespace velmo

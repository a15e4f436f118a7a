#pragma once

#include <array>
#include <span>
#include <string>

#include "rules/square.h"
#include "text/code_page.h"

namespace velmo {

// The two file types of Save as, in the order the filter lists them.
inline constexpr const char* kSaveFilter = "Text (*.txt)|*.txt|Isaac (*.txt)|*.txt";
inline constexpr int kTextFilterIndex = 1;
inline constexpr int kIsaacFilterIndex = 2;

// The "Text" file: the name of each square of `moves` (move 1 first), in order, with no mark for
// a move that is no square (a number the sheet lacks), then CR LF.
std::string TextFileBytes(std::span<const Square> moves);

// The texts heading the diagram, as the window holds them (UTF-8).
struct IsaacHeading {
    std::string tournament;
    std::string black;
    std::string white;
};

// The "Isaac" file (files/isaac_layout.h): the three heading lines, each run of control
// characters in them written as one blank, then the framed diagram of the 64 cell texts by cell
// index, each in its two-character field where it fits, the centre squares always showing the
// starting discs.
CodePageText IsaacFileBytes(const IsaacHeading& heading, const std::array<std::string, 64>& cells);

}  // namespace velmo

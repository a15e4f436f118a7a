#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rules/board.h"
#include "rules/replay.h"
#include "rules/square.h"

// How a game is written as text, in one place for the window, the readers, the repair layer and
// the command line.
namespace velmo {

// The move string of moves 1 to `count` of a move table: "F5D6C3".
std::string MoveString(const std::array<Square, kMaxMove + 1>& moves, int count);
inline std::string MoveString(const Replay& replay) {
    return MoveString(replay.moves, replay.movesPlayed);
}

// The summary "moves: black-white", as the window shows it under its buttons.
std::string SummaryText(int moves, DiscCount discs);
inline std::string SummaryText(const Replay& replay) {
    return SummaryText(replay.movesPlayed, replay.discs);
}

// A pass as Velmo writes it, and the one mark a typed move string takes for it. The readers of
// the field's formats take theirs in either case (move lists also PS and --, GGF also pass).
inline constexpr std::string_view kPassMark = "PA";

// A result or a count, Black first: "33-31".
std::string ResultText(DiscCount discs);

// Reads a result written "33-31": Black's count, a dash, White's count, blanks (spaces, tabs,
// line ends) allowed around either count, digits only. Nothing for any other text, and for a
// count of more than `maxDigits` digits. The counts are not judged: each caller knows which
// counts it takes.
inline constexpr std::size_t kAnyDigits = static_cast<std::size_t>(-1);
std::optional<DiscCount> ReadResultText(std::string_view text, std::size_t maxDigits = kAnyDigits);

// "C4", "C4 or E6", "C4, E6 or F7"; `last` joins the last two.
std::string SquareList(const std::vector<Square>& squares, const char* last = "or");

// The blanks a result may stand between: spaces, tabs and line ends.
bool IsBlank(char c);

// The text without the blanks at either end.
std::string_view TrimBlanks(std::string_view text);

// ASCII letters in lower case, every other byte as it stands: the formats take moves, pass marks
// and field values in either case.
constexpr char LowerCase(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
std::string LowerCase(std::string_view text);

}  // namespace velmo

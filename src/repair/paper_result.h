#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "rules/board.h"

namespace velmo::repair {

// Reads the result written on the paper, "33-31" (Black's discs first; blanks around the numbers
// are allowed). A count that leaves squares empty is read as the final board and its empties go
// to the winner, as tournaments record it, so 31-32 and 31-33 are the same result. Nothing, and a
// message for the user in `error` when it is given, for a text that is no such result: "33:31",
// letters, counts that add up to more than 64 or to fewer discs than any game can end with.
std::optional<DiscCount> ParsePaperResult(std::string_view text, std::string* error);

}  // namespace velmo::repair

#include "repair/words.h"

namespace velmo::repair {

std::string SquareList(const std::vector<Square>& squares, const char* last) {
    std::string text;
    for (std::size_t i = 0; i < squares.size(); ++i) {
        if (i > 0)
            text += i + 1 == squares.size() ? std::string(" ") + last + " " : std::string(", ");
        squares[i].AppendName(text);
    }
    return text;
}

std::string MovesText(const Replay& replay) {
    std::string text;
    text.reserve(2 * static_cast<std::size_t>(replay.movesPlayed));
    for (int n = 1; n <= replay.movesPlayed; ++n) {
        replay.moves[static_cast<std::size_t>(n)].AppendName(text);
    }
    return text;
}

std::string SummaryOf(const Replay& replay) {
    return std::to_string(replay.movesPlayed) + ": " + std::to_string(replay.discs.black) + "-" +
           std::to_string(replay.discs.white);
}

bool ReplaysCompletely(const Replay& replay, const SheetNumbers& numbers) {
    if (replay.stop == StopReason::Illegal) return false;
    for (const std::int64_t v : numbers) {
        if (v > replay.movesPlayed) return false;
    }
    return replay.movesPlayed == kMaxMove || replay.gameOver;
}

}  // namespace velmo::repair

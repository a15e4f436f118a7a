#include "repair/words.h"

namespace velmo::repair {

bool ReplaysCompletely(const Replay& replay, const SheetNumbers& numbers) {
    if (replay.stop == StopReason::Illegal) return false;
    for (const std::int64_t v : numbers) {
        if (v > replay.movesPlayed) return false;
    }
    return replay.movesPlayed == kMaxMove || replay.gameOver;
}

}  // namespace velmo::repair

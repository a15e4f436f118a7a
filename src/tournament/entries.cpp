/*
 * Names the game states and derives a stored game's state from its cell texts, its paper result
 * and its list of repairs.
 */
#include "tournament/entries.h"

#include "repair/diagnosis.h"
#include "text/number_text.h"

namespace velmo::tournament {

const char* StateName(GameState state) {
    switch (state) {
        case GameState::NotTyped:
            return "not typed";
        case GameState::Sound:
            return "sound";
        case GameState::NotSound:
            return "not sound";
        case GameState::Repaired:
            return "repaired";
    }
    return "not typed";
}

GameState StateOf(const StoredGame& game) {
    SheetNumbers numbers{};
    for (std::size_t cell = 0; cell < numbers.size(); ++cell) {
        numbers[cell] = NumberValue(game.cells[cell]);
    }
    // Soundness is tested first, so a sheet that has repairs but still fails is NotSound, not
    // Repaired.
    if (!repair::IsSound(numbers, game.paperResult)) return GameState::NotSound;
    return game.repairs.empty() ? GameState::Sound : GameState::Repaired;
}

}  // namespace velmo::tournament

#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rules/board.h"

namespace velmo::tournament {

struct TournamentInfo {
    std::string name;
    std::string place;
    // YYYY-MM-DD, or empty.
    std::string startDate;
    std::string endDate;
    friend bool operator==(const TournamentInfo&, const TournamentInfo&) = default;
};

// Whether `text` is a day of the calendar written YYYY-MM-DD.
bool IsDay(std::string_view text);
// What keeps `info` from being a tournament's, in words for the user; empty when nothing does. It
// needs a name; its days are written YYYY-MM-DD or left empty, and the last is not before the
// first.
std::string InfoProblem(const TournamentInfo& info);

struct Player {
    std::string name;
    std::string country;
    // The federation's number (a WTHOR.JOU's player number), where known.
    std::optional<int> number;
    friend bool operator==(const Player&, const Player&) = default;
};

struct Pairing {
    int round = 0;
    int table = 0;
    std::string black;
    std::string white;
    std::optional<DiscCount> paperResult;
    friend bool operator==(const Pairing&, const Pairing&) = default;
};

// One game's sheet as typed and what came of it.
struct StoredGame {
    int round = 0;
    int table = 0;
    std::string black;
    std::string white;
    // The 64 cell texts exactly as typed, by cell index (row × 8 + column).
    std::array<std::string, 64> cells;
    // The result written on the paper, Black first.
    std::optional<DiscCount> paperResult;
    // The replayed moves as a move string, F5D6C3….
    std::string moves;
    // The repairs applied to the sheet, in their words, in the order applied.
    std::vector<std::string> repairs;
    // When it was stored, UTC, "2026-03-14T10:31:07Z"; set by the store.
    std::string storedAt;
    friend bool operator==(const StoredGame&, const StoredGame&) = default;
};

enum class GameState { NotTyped, Sound, NotSound, Repaired };

// "not typed", "sound", "not sound", "repaired".
const char* StateName(GameState state);

// One line of a round's list: the pairing, or the game stored for it, or both.
struct RoundEntry {
    int round = 0;
    int table = 0;
    std::string black;
    std::string white;
    std::optional<DiscCount> paperResult;
    GameState state = GameState::NotTyped;
    friend bool operator==(const RoundEntry&, const RoundEntry&) = default;
};

// The state of a stored sheet: sound when its numbers replay as a whole game that reaches the
// paper's result (when one is given), repaired when it is sound after repairs.
GameState StateOf(const StoredGame& game);

}  // namespace velmo::tournament

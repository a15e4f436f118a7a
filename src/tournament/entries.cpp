/*
 * Judges tournament data: whether a text is a real calendar day, what is wrong with a tournament's
 * details, and which state a stored sheet is in. InfoProblem puts each given day through IsDay
 * before comparing the two, and returns the first problem it meets. StateOf works the state out
 * afresh from the cell texts and the paper result, and keeps nothing between calls.
 */
#include "tournament/entries.h"

#include <utility>

#include "repair/diagnosis.h"
#include "text/number_text.h"

namespace velmo::tournament {

bool IsDay(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    int values[3] = {};
    const std::size_t starts[] = {0, 5, 8};
    const std::size_t lengths[] = {4, 2, 2};
    for (int part = 0; part < 3; ++part) {
        for (std::size_t k = starts[part]; k < starts[part] + lengths[part]; ++k) {
            if (text[k] < '0' || text[k] > '9') return false;
            values[part] = 10 * values[part] + (text[k] - '0');
        }
    }
    const int year = values[0];
    const int month = values[1];
    const int day = values[2];
    if (month < 1 || month > 12 || day < 1) return false;
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // The month was checked above, so the index stays inside the table. 2024-02-29 passes, since
    // 2024 divides by 4 but not by 100 and the limit is 28 + 1; 1900-02-29 fails, since 1900
    // divides by 100 but not by 400.
    return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

std::string InfoProblem(const TournamentInfo& info) {
    if (info.name.find_first_not_of(" \t") == std::string::npos) {
        return "The tournament needs a name.";
    }
    const std::pair<const char*, const std::string*> days[] = {{"first", &info.startDate},
                                                               {"last", &info.endDate}};
    for (const auto& [which, day] : days) {
        if (!day->empty() && !IsDay(*day)) {
            return std::string("The ") + which + " day \"" + *day +
                   "\" is not a day written YYYY-MM-DD.";
        }
    }
    // Days written YYYY-MM-DD compare as their texts do.
    if (!info.startDate.empty() && !info.endDate.empty() && info.endDate < info.startDate) {
        return "The last day comes before the first.";
    }
    return {};
}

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
    // Soundness is tested first, so a sheet that has repairs but still does not hold up is
    // NotSound, not Repaired.
    if (!repair::IsSound(numbers, game.paperResult)) return GameState::NotSound;
    return game.repairs.empty() ? GameState::Sound : GameState::Repaired;
}

}  // namespace velmo::tournament

/*
 * Reads a file of games through the records layer and reduces the result to cell texts, names and
 * a tournament line, or to one error sentence. Both public readers share ReadFile, whose flag
 * decides whether the game sink stops after one game or collects them all. The sinks fill local
 * variables during the read, and the outcome is put together from these afterwards.
 */
#include "window/sheet_file.h"

#include <optional>

#include "records/reader.h"
#include "records/sheet.h"

namespace velmo {

// The date is looked for as plain text, so one spelled differently inside the event is still
// appended. With both empty the result is empty.
std::string TournamentText(const std::string& event, const std::string& date) {
    if (date.empty() || event.find(date) != std::string::npos) return event;
    if (event.empty()) return date;
    return event + " " + date;
}

namespace {

SheetFileOutcome ReadFile(const std::string& path, bool whole) {
    // Only the first game is kept unless all are asked for; the reader stops there, so a large
    // file opens as quickly as a small one.
    std::optional<records::GameRecord> first;
    std::optional<records::ReadProblem> firstProblem;
    std::vector<records::GameRecord> games;
    const records::GameSinks sinks{[&](records::GameRecord&& game) {
                                       if (whole) {
                                           // Copied, not moved, because the same game is moved
                                           // into the list on the next line.
                                           if (!first) first = game;
                                           games.push_back(std::move(game));
                                           return true;
                                       }
                                       first = std::move(game);
                                       return false;
                                   },
                                   [&firstProblem](records::ReadProblem&& problem) {
                                       // Later problems are dropped; the one kept is used only
                                       // when the read yields no game.
                                       if (!firstProblem) firstProblem = std::move(problem);
                                   }};
    const records::ReadOutcome outcome = records::ReadGames(path, sinks);
    SheetFileOutcome result;
    // A failed read returns here even if the sink has already taken games, and those are not
    // passed on.
    if (!outcome) {
        // The records layer's words name the file; as a sentence of its own in the box.
        result.error = outcome.error;
        // The empty test guards the access to the first character. Only a to z are raised, so a
        // message starting with anything else stays as it is.
        if (!result.error.empty() && result.error[0] >= 'a' && result.error[0] <= 'z') {
            result.error[0] = static_cast<char>(result.error[0] - 'a' + 'A');
        }
        result.error += '.';
        return result;
    }
    if (!first) {
        result.error = "There is no game in " + path;
        if (firstProblem) {
            result.error += ": ";
            if (firstProblem->line > 0) {
                result.error += "line " + std::to_string(firstProblem->line) + ", ";
                if (firstProblem->column > 0) {
                    result.error += "column " + std::to_string(firstProblem->column) + ", ";
                }
            }
            result.error += firstProblem->message;
        }
        result.error += '.';
        return result;
    }
    result.ok = true;
    result.sheet.cells = records::CellTexts(*first);
    result.sheet.black = first->black;
    result.sheet.white = first->white;
    result.sheet.tournament = TournamentText(first->event, first->date);
    // Stays empty when only the first game was asked for.
    result.games = std::move(games);
    return result;
}

}  // namespace

SheetFileOutcome ReadSheetFile(const std::string& path) { return ReadFile(path, false); }

SheetFileOutcome ReadGamesFile(const std::string& path) { return ReadFile(path, true); }

}  // namespace velmo

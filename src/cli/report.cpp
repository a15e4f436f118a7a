/*
 * Turns checked games and read problems into output, either as text lines that begin with a place
 * or as JSON objects. The text side builds its places with Location; the JSON side nests
 * ProblemJson objects in GameJson, while ReadProblemJson builds an entry of the same shape for
 * input that gave no game. In both forms a file named by the game or problem itself goes before
 * the one passed in. JsonLine is the last step, making an object into text.
 */
#include "cli/report.h"

#include "notation/notation.h"

namespace velmo::cli {

std::string Location(const std::string& file, int line, int column, int game) {
    std::string text = file;
    if (line > 0) {
        text += ':' + std::to_string(line);
        if (column > 0) text += ':' + std::to_string(column);
    } else if (game > 0) {
        text += ": game " + std::to_string(game);
    }
    return text;
}

void PrintProblems(std::ostream& out, const std::string& file, const records::GameRecord& game,
                   const GameCheck& check) {
    if (check.problems.empty()) return;
    const std::string& name = game.file.empty() ? file : game.file;
    // A place recorded with the game replaces both its line and its index.
    const std::string where =
        game.place.empty() ? Location(name, game.line, 0, game.index) : name + ": " + game.place;
    for (const Problem& problem : check.problems) out << where << ": " << problem.message << '\n';
}

void PrintReadProblem(std::ostream& out, const std::string& file,
                      const records::ReadProblem& problem) {
    const std::string& name = problem.file.empty() ? file : problem.file;
    out << Location(name, problem.line, problem.column, problem.game) << ": " << problem.message
        << '\n';
}

std::string JsonLine(const nlohmann::ordered_json& json) {
    // The indent of -1 keeps everything on one line, and the `replace` handler is needed because
    // the library's default throws on invalid UTF-8.
    return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

nlohmann::ordered_json ProblemJson(const Problem& problem) {
    nlohmann::ordered_json json = {{"kind", KindName(problem.kind)}};
    // An unknown number or square is written as null, so the keys are present in every problem.
    json["number"] =
        problem.number > 0 ? nlohmann::ordered_json(problem.number) : nlohmann::ordered_json();
    json["square"] = problem.square.IsSquare() ? nlohmann::ordered_json(problem.square.Name())
                                               : nlohmann::ordered_json();
    json["message"] = problem.message;
    return json;
}

nlohmann::ordered_json GameJson(const std::string& file, const records::GameRecord& game,
                                const GameCheck& check) {
    nlohmann::ordered_json json = {{"file", game.file.empty() ? file : game.file},
                                   {"game", game.index}};
    if (game.line > 0) json["line"] = game.line;
    if (!game.place.empty()) json["place"] = game.place;
    json["sound"] = check.Sound();
    json["summary"] = check.Summary();
    json["moves"] = check.Moves();
    if (check.result) json["result"] = ResultText(*check.result);
    nlohmann::ordered_json problems = nlohmann::ordered_json::array();
    for (const Problem& problem : check.problems) problems.push_back(ProblemJson(problem));
    json["problems"] = std::move(problems);
    return json;
}

nlohmann::ordered_json ReadProblemJson(const std::string& file,
                                       const records::ReadProblem& problem) {
    nlohmann::ordered_json json = {{"file", problem.file.empty() ? file : problem.file},
                                   {"game", problem.game}};
    if (problem.line > 0) json["line"] = problem.line;
    json["sound"] = false;
    nlohmann::ordered_json entry = {{"kind", "syntax"}, {"number", nullptr}, {"square", nullptr}};
    // The object has no key for a column, so a known one goes in front of the message.
    entry["message"] = problem.column > 0
                           ? "column " + std::to_string(problem.column) + ": " + problem.message
                           : problem.message;
    json["problems"] = nlohmann::ordered_json::array({entry});
    return json;
}

}  // namespace velmo::cli

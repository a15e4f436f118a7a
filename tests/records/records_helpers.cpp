/*
 * Gathers what the readers deliver into one ReadAll, so that tests can compare games and problems
 * after the reading is over. ReadAs and ReadFile both pass the sinks from Collect to a reader, one
 * with the format given and the other with a path; MoveString and Describe turn the results into
 * text.
 */
#include "records_helpers.h"

#include <gtest/gtest.h>

#include <sstream>

namespace velmo::test {

// The sinks hold a reference to `into`, which must outlive them.
records::GameSinks Collect(ReadAll& into) {
    return {
        [&into](records::GameRecord&& game) {
            // Moved, not copied; the true below asks the reader to go on.
            into.games.push_back(std::move(game));
            return true;
        },
        [&into](records::ReadProblem&& problem) { into.problems.push_back(std::move(problem)); }};
}

ReadAll ReadAs(records::Format format, const std::string& bytes, const records::WthorNames& names) {
    ReadAll all;
    std::istringstream in(bytes);
    // Only games and problems are filled; `outcome` keeps its default.
    records::ReadFormat(format, in, names, Collect(all));
    return all;
}

ReadAll ReadFile(const std::string& path) {
    ReadAll all;
    all.outcome = records::ReadGames(path, Collect(all));
    return all;
}

std::string DataPath(const std::string& name) {
    return std::string(VELMO_TEST_DATA_DIR) + "/" + name;
}

std::string MoveString(const records::GameRecord& game) {
    std::string text;
    for (const Square square : game.moves) square.AppendName(text);
    return text;
}

std::string Describe(const std::vector<records::ReadProblem>& problems) {
    std::string text;
    for (const records::ReadProblem& p : problems) {
        text += (p.file.empty() ? "" : p.file + ":") + std::to_string(p.game) + ":" +
                std::to_string(p.line) + ":" + std::to_string(p.column) + ": " + p.message + "\n";
    }
    return text;
}

}  // namespace velmo::test

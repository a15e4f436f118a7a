#pragma once

#include <nlohmann/json.hpp>
#include <ostream>
#include <string>

#include "cli/game_check.h"
#include "records/game_record.h"

namespace velmo::cli {

// Where a game or a problem stands, as the problem lines begin: "FILE:LINE" for inputs with
// lines, "FILE:LINE:COLUMN" when a column is known, and "FILE: game 17" for binary inputs,
// which have no lines.
std::string Location(const std::string& file, int line, int column, int game);

// One line per problem of a checked game: "FILE:LINE: move 29 D1: Black has no disc to turn
// there".
void PrintProblems(std::ostream& out, const std::string& file, const records::GameRecord& game,
                   const GameCheck& check);

// A part of the input that could not be read: "FILE:LINE:COLUMN: message". A problem in a file
// beside the input (a WTHOR name list) names that file.
void PrintReadProblem(std::ostream& out, const std::string& file,
                      const records::ReadProblem& problem);

// The JSON object of a checked game, its keys in this order: file, game, line (inputs with lines
// only), sound, summary, moves, result (where recorded) and problems, each with kind, number,
// square and message.
nlohmann::ordered_json GameJson(const std::string& file, const records::GameRecord& game,
                                const GameCheck& check);

// The JSON object of a part of the input that gave no game: sound false and one syntax problem.
nlohmann::ordered_json ReadProblemJson(const std::string& file,
                                       const records::ReadProblem& problem);

// A JSON object as one line of output. A byte that is not UTF-8 (a file named in another code
// page) becomes U+FFFD, so that the line is still JSON.
std::string JsonLine(const nlohmann::ordered_json& json);

// The JSON object of one problem.
nlohmann::ordered_json ProblemJson(const Problem& problem);

}  // namespace velmo::cli

#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>

#include "cli/command_context.h"
#include "records/game_record.h"
#include "repair/diagnosis.h"
#include "repair/suggest.h"

namespace CLI {
class App;
}

namespace velmo::cli {

struct SuggestOptions {
    bool json = false;
    // The result written on the paper, as typed: "33-31".
    std::optional<std::string> result;
    int maxEdits = 3;
    int top = 5;
    std::string file;
};

// What suggest found for one game: the sheet it searched, its diagnosis (which holds the one
// replay of it) and the repairs.
struct GameSuggestions {
    SheetNumbers sheet{};
    std::optional<DiscCount> paper;
    repair::SheetDiagnosis diagnosis;
    repair::SearchResult search;
};

// Diagnoses a sheet and searches its repairs with the paper's result.
GameSuggestions SuggestForSheet(const SheetNumbers& sheet, std::optional<DiscCount> paper,
                                const repair::SearchOptions& search);

// The same for one game's sheet (a sheet's own numbers, or its moves numbered in order).
GameSuggestions SuggestForGame(const records::GameRecord& game, std::optional<DiscCount> paper,
                               const repair::SearchOptions& search);

// The lines of one game: its problems as check prints them, then the repairs best first, each
// with its edits, summary, result and move string.
void PrintSuggestions(std::ostream& out, const std::string& file, const records::GameRecord& game,
                      const GameSuggestions& found, int maxEdits);

// The JSON object of one game: file, game, summary, problems (as check gives them), diagnosis
// (the repair layer's findings, each a message and whether it is a problem), paper_result,
// budget_ran_out and suggestions, each with edits (kind and text), moves, summary, result,
// matches_result (null without a paper's result), probability (0 to 1) and sure; then ambiguous
// and differing_squares.
nlohmann::ordered_json SuggestionsJson(const std::string& file, const records::GameRecord& game,
                                       const GameSuggestions& found);

// "swap", "neighbour", "digit", "skipped", "twice", "missing", "stray", "reversed", "shift",
// "far_swap", "moved".
const char* EditKindName(repair::Edit::Kind kind);

// Suggests repairs for every game of the file. Returns the exit status: 0 when every game is
// sound, 1 when one is not, 2 when the file cannot be read.
int RunSuggest(const SuggestOptions& options, CommandContext& context);

// Adds `suggest` to the command line.
void AddSuggestCommand(CLI::App& app, CommandContext& context);

}  // namespace velmo::cli

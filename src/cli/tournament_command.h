#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/command_context.h"

namespace CLI {
class App;
}

namespace velmo::cli {

struct TournamentNewOptions {
    std::string file;
    std::string name;
    std::string place;
    // YYYY-MM-DD: the first day, and the last when the tournament has more than one.
    std::string date;
    std::string endDate;
    std::string players;
    std::string pairings;
};

struct TournamentImportOptions {
    std::string file;
    std::vector<std::string> games;
    // The round a game goes into when no pairing of its players waits for it; the last round
    // (or 1) without it.
    std::optional<int> round;
};

struct TournamentShowOptions {
    std::string file;
    std::optional<int> round;
};

// Makes a workbook with its players and pairings; nothing is made when a list has a problem.
int RunTournamentNew(const TournamentNewOptions& options, CommandContext& context);
// Copies the games of files of any format into a workbook, all of them or none.
int RunTournamentImport(const TournamentImportOptions& options, CommandContext& context);
// One line a game: round, table, Black, White, paper result, state.
int RunTournamentShow(const TournamentShowOptions& options, CommandContext& context);

// Adds `tournament new|import|show` to the command line.
void AddTournamentCommand(CLI::App& app, CommandContext& context);

}  // namespace velmo::cli

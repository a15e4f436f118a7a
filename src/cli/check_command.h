#pragma once

#include <string>
#include <vector>

#include "cli/command_context.h"
#include "cli/theoretical.h"

namespace CLI {
class App;
}

namespace velmo::cli {

struct CheckOptions {
    bool json = false;
    std::vector<std::string> files;
    // Also solve each game that has a theoretical score (WTHOR) at its depth and compare.
    bool theoretical = false;
    TheoreticalOptions search{};
};

// Checks every game of every file: one line per problem, then a summary line (with --json, one
// JSON object per game and unread line on `out`, and the summary on `err`). With `theoretical`,
// a stored theoretical score that perfect play does not give is one more line, and makes the
// status 1. A folder holding a change of its files that a killed run left unfinished is
// completed first, with a note, or its files are not read (status 2). Returns the exit status.
int RunCheck(const CheckOptions& options, CommandContext& context);

// Adds `check` to the command line.
void AddCheckCommand(CLI::App& app, CommandContext& context);

}  // namespace velmo::cli

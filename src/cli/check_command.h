#pragma once

#include <string>
#include <vector>

#include "cli/command_context.h"

namespace CLI {
class App;
}

namespace velmo::cli {

struct CheckOptions {
    bool json = false;
    std::vector<std::string> files;
};

// Checks every game of every file: one line per problem, then a summary line (with --json, one
// JSON object per game and unread line on `out`, and the summary on `err`). Returns the exit
// status.
int RunCheck(const CheckOptions& options, CommandContext& context);

// Adds `check` to the command line.
void AddCheckCommand(CLI::App& app, CommandContext& context);

}  // namespace velmo::cli

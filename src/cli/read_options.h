#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/command_context.h"

namespace CLI {
class App;
}

namespace velmo::cli {

struct ReadOptions {
    bool json = false;
    // "C4=23": the director's answers, applied to every picture.
    std::vector<std::string> answers;
    // Write each game in this format to standard output, the report to standard error.
    std::optional<std::string> to;
    // The cell network; beside the program in models/ when not given.
    std::string model;
    std::vector<std::string> pictures;
};

// Adds `read` to the command line.
void AddReadCommand(CLI::App& app, CommandContext& context);

// What `read` runs: the reading itself where the scan layer is linked in (velmo-cli-read and
// the tests), elsewhere (velmo-cli) the program velmo-cli-read beside it in the same process's
// place, so that only `read` loads OpenCV and the network. Returns the exit status.
int RunReadCommand(const ReadOptions& options, CommandContext& context);

}  // namespace velmo::cli

#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "cli/command_context.h"
#include "rules/position.h"

namespace CLI {
class App;
}

namespace velmo::cli {

struct SolveOptions {
    bool json = false;
    int empties = 24;
    // 0: every core.
    int jobs = 0;
    // The transposition table of each search thread, in MB.
    int tableMegabytes = 64;
    // --board BOARD TO_MOVE: one position instead of files.
    std::vector<std::string> board;
    std::vector<std::string> files;
};

// A position written as 64 characters, A1 B1 … H8 (`X` Black, `O` White, `-` empty), and the
// side to move, `X` or `O`. Nothing, with the reason in `error`, for anything else, also a board
// without a disc of one side.
std::optional<Position> ParseBoardText(const std::string& board, const std::string& toMove,
                                       std::string& error);

// The number of search threads for --jobs: the value itself, or every core for 0.
int SearchThreads(int jobs);

// Solves the position of --board, or the position at --empties of every game of the files; a
// game whose file holds a theoretical score at the same empties (WTHOR) is compared with it.
// Returns the exit status: 0 when everything was solved (and agrees), 1 when a game could not be
// played to the position or its file's theoretical score differs, 2 for bad input.
int RunSolve(const SolveOptions& options, CommandContext& context);

// Adds `solve` to the command line.
void AddSolveCommand(CLI::App& app, CommandContext& context);

}  // namespace velmo::cli

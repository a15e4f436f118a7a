#pragma once

#include <string>
#include <vector>

#include "cli/command_context.h"
#include "cli/theoretical.h"
#include "records/game_record.h"

namespace CLI {
class App;
}

namespace velmo::cli {

struct ConvertOptions {
    records::Format to = records::Format::MoveList;
    // The file (moves, ggf: standard output when empty; wthor: the .wtb) or the folder (text,
    // isaac) to write.
    std::string output;
    std::vector<std::string> files;
    // wthor: the games of this year alone; 0 for all.
    int year = 0;
    // wthor: how the theoretical scores are worked out.
    TheoreticalOptions theoretical{};
};

// Reads every game of every file and writes them all in one format. WTHOR gets theoretical scores
// solved at one depth when `theoretical.solve` asks for them. Nothing is written when an
// input cannot be read at all (status 2) or the output cannot be written (status 2); parts of
// an input that give no game are named and left out (status 1). Returns the exit status.
int RunConvert(const ConvertOptions& options, CommandContext& context);

// Adds `convert` to the command line.
void AddConvertCommand(CLI::App& app, CommandContext& context);

}  // namespace velmo::cli

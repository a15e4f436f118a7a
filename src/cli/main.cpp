#include <iostream>

#include "cli/command_line.h"
#include "cli/progress.h"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    velmo::cli::CommandContext context{std::cout, std::cerr,
                                       velmo::cli::Progress::StandardErrorIsTerminal()};
    const int status = velmo::cli::RunCommandLine(argc, argv, context);
    std::cout.flush();
    return status;
}

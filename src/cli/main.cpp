#include <CLI/CLI.hpp>
#include <iostream>

#include "cli/check_command.h"
#include "cli/convert_command.h"
#include "cli/inputs.h"
#include "cli/progress.h"
#include "cli/suggest_command.h"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    velmo::cli::CommandContext context{std::cout, std::cerr,
                                       velmo::cli::Progress::StandardErrorIsTerminal()};
    CLI::App app{"Check, convert and repair Othello game records", "velmo-cli"};
    app.require_subcommand(1);
    velmo::cli::AddCheckCommand(app, context);
    velmo::cli::AddConvertCommand(app, context);
    velmo::cli::AddSuggestCommand(app, context);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // Help is no error; a command line that cannot be understood is a status 2, as an input
        // that cannot be read.
        const int code = app.exit(error);
        return code == 0 ? 0 : velmo::cli::kUnreadable;
    }
    std::cout.flush();
    return context.status;
}

/*
 * Registers every subcommand on one parser and turns the outcome of a run into an exit status.
 * Each subcommand's callback runs inside the parse and leaves its status in the shared context,
 * while exceptions become a message and kUnreadable.
 */
#include "cli/command_line.h"

#include <CLI/CLI.hpp>
#include <exception>

#include "cli/check_command.h"
#include "cli/convert_command.h"
#include "cli/inputs.h"
#include "cli/read_options.h"
#include "cli/solve_command.h"
#include "cli/suggest_command.h"
#include "cli/tournament_command.h"

namespace velmo::cli {

namespace {

int Run(int argc, const char* const* argv, CommandContext& context) {
    CLI::App app{"Check, convert and repair Othello game records", "velmo-cli"};
    app.require_subcommand(1);
    AddCheckCommand(app, context);
    AddConvertCommand(app, context);
    AddSuggestCommand(app, context);
    AddReadCommand(app, context);
    AddTournamentCommand(app, context);
    AddSolveCommand(app, context);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // Help is no error; a command line that cannot be understood is a status 2, as an input
        // that cannot be read.
        const int code = app.exit(error, context.out, context.err);
        // The parser's own error codes are not passed on: anything but 0 becomes kUnreadable.
        return code == 0 ? 0 : kUnreadable;
    }
    // The callback has already run within app.parse, so the status is final here.
    return context.status;
}

}  // namespace

int RunCommandLine(int argc, const char* const* argv, CommandContext& context) {
    try {
        return Run(argc, argv, context);
    } catch (const std::exception& error) {
        context.err << "velmo-cli: " << error.what() << '\n';
    } catch (...) {
        context.err << "velmo-cli: the command failed\n";
    }
    // Reached only from the two handlers above.
    return kUnreadable;
}

}  // namespace velmo::cli

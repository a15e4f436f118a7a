#pragma once

#include "cli/command_context.h"

namespace velmo::cli {

// Parses the command line and runs its subcommand; returns the exit status. Nothing escapes it:
// a command line that cannot be understood is status 2, and so is anything that fails while a
// subcommand runs (memory running out, an output that breaks), named on `context.err`.
int RunCommandLine(int argc, const char* const* argv, CommandContext& context);

}  // namespace velmo::cli

#pragma once

#include <ostream>

namespace velmo::cli {

// What every subcommand writes to and reports back: its output, its messages, whether progress
// may be shown on `err`, and the exit status it sets when it has run.
struct CommandContext {
    std::ostream& out;
    std::ostream& err;
    bool progress = false;
    int status = 0;
};

}  // namespace velmo::cli

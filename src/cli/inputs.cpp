#include "cli/inputs.h"

#include "cli/output.h"

namespace velmo::cli {

bool ReadInput(const std::string& path, const records::GameSinks& sinks, std::ostream& err) {
    if (path == "-" && !StandardInputReadable()) {
        err << "velmo-cli: cannot read standard input: it is closed\n";
        return false;
    }
    const records::ReadOutcome outcome = records::ReadGames(path, sinks);
    if (outcome) return true;
    // The records layer's words name the input themselves.
    err << "velmo-cli: " << outcome.error << '\n';
    return false;
}

}  // namespace velmo::cli

#include "cli/inputs.h"

#include <fstream>

#include "cli/output.h"
#include "tournament/games.h"
#include "tournament/workbook.h"

namespace velmo::cli {

// A tournament workbook is a database, not a stream of games: it is known by its first bytes
// before the records layer's readers are tried.
bool IsWorkbookFile(const std::string& path) {
    if (path == "-") return false;
    std::ifstream in(path, std::ios::binary);
    std::string head(16, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
    return tournament::LooksLikeWorkbook(head);
}

bool ReadInput(const std::string& path, const records::GameSinks& sinks, std::ostream& err) {
    if (path == "-" && !StandardInputReadable()) {
        err << "velmo-cli: cannot read standard input: it is closed\n";
        return false;
    }
    if (IsWorkbookFile(path)) {
        std::string error;
        if (tournament::ReadWorkbookGames(path, sinks, error)) return true;
        err << "velmo-cli: " << error << '\n';
        return false;
    }
    const records::ReadOutcome outcome = records::ReadGames(path, sinks);
    if (outcome) return true;
    // The records layer's words name the input themselves.
    err << "velmo-cli: " << outcome.error << '\n';
    return false;
}

}  // namespace velmo::cli

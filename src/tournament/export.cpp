/*
 * Writes a workbook's games to one file in a chosen format. ExportGames settles the tournament
 * details once, then either hands over to ExportWthor or gathers the text of the games in memory
 * and writes it in one go. Both paths turn each stored game into a record with ToRecord, and both
 * report a failure as the path followed by the reason. The WTHOR path adds records to an open
 * change that takes effect only at its commit.
 */
#include "tournament/export.h"

#include <memory>
#include <ostream>
#include <sstream>

#include "files/safe_write.h"
#include "tournament/games.h"

namespace velmo::tournament {

namespace {

// As many names as a WTHOR list's header counts.
constexpr int kMaxWthorNames = 65535;

// A field in double quotes when it holds what would end it or be lost to blanks.
std::string CsvField(const std::string& text) {
    // Quotes inside a quoted field are doubled: a "b" comes out as "a ""b""". Empty text stays
    // unquoted.
    const bool quoted = text.find_first_of(",\"\r\n") != std::string::npos ||
                        (!text.empty() && (text.front() == ' ' || text.back() == ' '));
    if (!quoted) return text;
    std::string field = "\"";
    for (const char c : text) {
        if (c == '"') field += '"';
        field += c;
    }
    return field + '"';
}

// A missing result gives an empty field, so the row keeps its number of columns.
std::string ResultField(const std::optional<DiscCount>& result) {
    return result ? std::to_string(result->black) + "-" + std::to_string(result->white)
                  : std::string();
}

records::WriteReport Failed(const std::string& path, const std::string& reason) {
    records::WriteReport report;
    report.reason = path + ": " + reason;
    return report;
}

records::WriteReport ExportWthor(const Workbook& workbook, const TournamentInfo& info,
                                 const std::string& path) {
    records::WthorWriteOptions options;
    options.output = path;
    options.players = WthorNumberedNames(workbook.Players());
    std::string reason;
    const std::unique_ptr<records::WthorWrite> wthor = records::WthorWrite::Begin(options, reason);
    if (!wthor) return Failed(path, reason);
    int index = 0;
    bool added = true;
    // The flag lives outside the callback so that a record refused by Add can be told from a
    // failure to read the workbook; both return before the commit.
    const Status read = workbook.ForEachGame([&](StoredGame&& game) {
        records::GameRecord record = ToRecord(game, info);
        record.index = ++index;
        added = wthor->Add(record, reason);
        if (!added) reason = record.place + ": " + reason;
        return added;
    });
    // Dropped without its commit, the change leaves the folder as it was.
    if (!read) return Failed(path, read.message);
    if (!added) return Failed(path, reason);
    records::WriteReport report = wthor->Commit();
    if (!report.ok) report.reason = path + ": " + report.reason;
    return report;
}

}  // namespace

std::vector<std::string> WthorNumberedNames(std::span<const Player> players) {
    std::vector<std::string> names;
    for (const Player& player : players) {
        // Numbers from 0 to 65534 are taken, which also bounds how far the list can grow below.
        if (!player.number || *player.number < 0 || *player.number >= kMaxWthorNames) continue;
        const auto number = static_cast<std::size_t>(*player.number);
        // The list is indexed by player number, with empty names in the gaps: players numbered 3
        // and 1 give four entries, of which 0 and 2 are empty.
        if (names.size() <= number) names.resize(number + 1);
        // When two players share a number, the first one with a name keeps it.
        if (names[number].empty()) names[number] = player.name;
    }
    return names;
}

TournamentInfo ExportInfo(const Workbook& workbook) {
    TournamentInfo info = workbook.Info();
    // The first ten characters of a stored time such as 2026-03-14T10:31:07Z are its UTC day. An
    // empty time leaves the start day empty.
    if (info.startDate.empty()) info.startDate = workbook.FirstStoredAt().substr(0, 10);
    return info;
}

void WriteCsvHeader(std::ostream& out) {
    out << "round,table,black,white,result,moves,event,date\n";
}

void WriteCsvGame(const StoredGame& game, const records::GameRecord& record, std::ostream& out) {
    out << game.round << ',' << game.table << ',' << CsvField(game.black) << ','
        << CsvField(game.white) << ',' << ResultField(game.paperResult) << ',' << game.moves << ','
        << CsvField(record.event) << ',' << CsvField(record.date) << '\n';
}

records::WriteReport ExportGames(const Workbook& workbook, records::Format format,
                                 const std::string& path) {
    const TournamentInfo info = ExportInfo(workbook);
    if (format == records::Format::Wthor) return ExportWthor(workbook, info, path);

    // The file is touched only after every game has been read, so a failed read returns with
    // nothing written to the path.
    std::ostringstream text;
    if (format == records::Format::MoveList) records::WriteMoveListHeader(text);
    if (format == records::Format::Csv) WriteCsvHeader(text);
    const Status read = workbook.ForEachGame([&](StoredGame&& game) {
        const records::GameRecord record = ToRecord(game, info);
        switch (format) {
            case records::Format::Ggf:
                records::WriteGgfGame(record, text);
                break;
            case records::Format::MoveList:
                records::WriteMoveListGame(record, text);
                break;
            case records::Format::Pgn:
                records::WritePgnGame(record, text);
                break;
            // Csv lands here; Wthor has already returned above.
            default:
                WriteCsvGame(game, record, text);
                break;
        }
        return true;
    });
    if (!read) return Failed(path, read.message);
    const WriteOutcome written = WriteFileSafely(path, text.str());
    if (!written.ok) return Failed(path, written.reason);
    records::WriteReport report;
    report.ok = true;
    return report;
}

}  // namespace velmo::tournament

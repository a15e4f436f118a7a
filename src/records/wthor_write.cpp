// Writes a WTHOR games file and creates or extends the name lists beside it.
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <unordered_map>

#include "files/safe_write.h"
#include "records/read_support.h"
#include "records/reader.h"
#include "records/writer.h"
#include "records/wthor_bytes.h"
#include "rules/replay.h"
#include "text/code_page.h"

namespace velmo::records {

namespace {

using namespace detail;

struct Today {
    int year = 0;
    int month = 0;
    int day = 0;
};

Today Now() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday};
}

std::string NewHeader(const Today& today) {
    std::string header(kWthorHeaderSize, '\0');
    header[kHeaderCentury] = static_cast<char>(today.year / 100);
    header[kHeaderYear] = static_cast<char>(today.year % 100);
    header[kHeaderMonth] = static_cast<char>(today.month);
    header[kHeaderDay] = static_cast<char>(today.day);
    return header;
}

// A name list as it is being extended: its bytes, kept as they stand, and a number for each name.
class NameList {
public:
    NameList(const char* fileName, int recordSize)
        : fileName_(fileName), recordSize_(static_cast<std::size_t>(recordSize)) {}

    // Takes the list already beside the games file, if any. False, with `reason`, when it cannot
    // be read cleanly: extending a list we do not fully understand could damage it.
    bool Load(const std::filesystem::path& folder, const Today& today, std::string& reason) {
        const auto found = FindBeside(folder, fileName_);
        path_ = found ? *found : folder / fileName_;
        existed_ = found.has_value();
        if (!found) {
            bytes_ = NewHeader(today);
            return true;
        }
        std::ifstream in(path_, std::ios::binary);
        bytes_.assign(std::istreambuf_iterator<char>(in), {});
        if (!in.eof() && in.fail()) {
            reason = path_.string() + " cannot be read";
            return false;
        }
        std::istringstream copy(bytes_);
        std::string problem;
        ReadWthorNameList(copy, static_cast<int>(recordSize_), path_.string(),
                          [&](ReadProblem&& p) {
                              if (problem.empty()) problem = p.message;
                          });
        if (!problem.empty()) {
            reason = path_.string() + " is not extended, it cannot be read cleanly: " + problem;
            return false;
        }
        for (std::size_t at = kWthorHeaderSize; at + recordSize_ <= bytes_.size();
             at += recordSize_) {
            const std::string name = bytes_.substr(at, bytes_.find('\0', at) - at);
            numbers_.emplace(name, static_cast<unsigned>((at - kWthorHeaderSize) / recordSize_));
        }
        return true;
    }

    // The number of a name (UTF-8), added when the list lacks it. Nothing when the list is full.
    std::optional<unsigned> Number(const std::string& name) {
        if (const auto seen = byName_.find(name); seen != byName_.end()) return seen->second;
        const std::optional<unsigned> number = Lookup(name);
        if (number) byName_.emplace(name, *number);
        return number;
    }

    // The number of a name not met before in this write.
    std::optional<unsigned> Lookup(const std::string& name) {
        const CodePageText latin = ToLatin1(CleanField(name));
        std::string stored = latin.bytes.substr(0, recordSize_ - 1);
        if (latin.replaced || stored.size() < latin.bytes.size()) {
            if (changed_ == 0)
                example_ = "\"" + name + "\" is written \"" + FromLatin1(stored) + "\"";
            ++changed_;
        }
        // A NUL would end the name early, so it can never be part of one; and a cut that ends
        // in a blank would not be found again, since readers drop the blanks at the end.
        stored = stored.substr(0, stored.find('\0'));
        while (!stored.empty() && stored.back() == ' ') stored.pop_back();
        const auto known = numbers_.find(stored);
        if (known != numbers_.end()) return known->second;
        const std::size_t count = (bytes_.size() - kWthorHeaderSize) / recordSize_;
        if (count >= 65536) return std::nullopt;
        std::string record(recordSize_, '\0');
        record.replace(0, stored.size(), stored);
        bytes_ += record;
        added_ = true;
        numbers_.emplace(stored, static_cast<unsigned>(count));
        return static_cast<unsigned>(count);
    }

    // Writes the list when it is new or gained names; the header's count follows them.
    bool Save(std::string& reason) {
        if (!added_ && existed_) return true;
        PutU16(bytes_, kHeaderNameCount,
               static_cast<unsigned>((bytes_.size() - kWthorHeaderSize) / recordSize_));
        const WriteOutcome written = WriteFileSafely(path_.string(), bytes_);
        if (!written.ok) reason = written.reason;
        return written.ok;
    }

    std::optional<std::string> Warning() const {
        if (changed_ == 0) return std::nullopt;
        return path_.filename().string() + ": " + std::to_string(changed_) +
               (changed_ == 1 ? " name was" : " names were") + " changed to fit its " +
               std::to_string(recordSize_ - 1) + " bytes of Latin-1, such as " + example_;
    }

    const char* FileName() const { return fileName_; }

private:
    const char* fileName_;
    std::size_t recordSize_;
    std::filesystem::path path_;
    std::string bytes_;
    // By the Latin-1 name stored, and by the name given.
    std::unordered_map<std::string, unsigned> numbers_;
    std::unordered_map<std::string, unsigned> byName_;
    bool added_ = false;
    bool existed_ = false;
    int changed_ = 0;
    std::string example_;
};

// The year of the games: the first game's date when it starts with one, else this year.
unsigned GamesYear(std::span<const GameRecord> games, const Today& today) {
    if (!games.empty()) {
        const std::string& date = games.front().date;
        unsigned year = 0;
        std::size_t digits = 0;
        while (digits < date.size() && digits < 5 && date[digits] >= '0' && date[digits] <= '9') {
            year = 10 * year + static_cast<unsigned>(date[digits] - '0');
            ++digits;
        }
        // "2025", or "2003.12.15" as a server writes its dates; the header holds 16 bits.
        const bool ended = digits == date.size() || date[digits] < '0' || date[digits] > '9';
        if (digits >= 4 && ended && year >= 1 && year <= 65535) return year;
    }
    return static_cast<unsigned>(today.year);
}

std::string GameBytes(const GameRecord& game, unsigned tournament, unsigned black, unsigned white) {
    std::string bytes(kWthorGameSize, '\0');
    PutU16(bytes, kGameTournament, tournament);
    PutU16(bytes, kGameBlack, black);
    PutU16(bytes, kGameWhite, white);
    // Without a recorded result the file gets the one the replay reaches, empties to the winner.
    const int score =
        game.result ? game.result->black : ScoreWithEmpties(ReplayMoves(game.moves).discs).black;
    bytes[kGameScore] = static_cast<char>(score);
    // An unknown theoretical score is the real one: what the game reached is all that is known.
    bytes[kGameTheoretical] =
        static_cast<char>(game.theoreticalBlack >= 0 ? game.theoreticalBlack : score);
    for (std::size_t k = 0; k < game.moves.size(); ++k) {
        bytes[kGameMoves + k] = static_cast<char>(MoveByte(game.moves[k]));
    }
    return bytes;
}

}  // namespace

WriteReport WriteWthor(std::span<const GameRecord> games, const std::string& wtbPath) {
    WriteReport report;
    const Today today = Now();
    std::filesystem::path folder = std::filesystem::path(wtbPath).parent_path();
    if (folder.empty()) folder = ".";
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
        report.reason = "the folder " + folder.string() + " does not exist";
        return report;
    }
    for (const GameRecord& game : games) {
        const auto where = "game " + std::to_string(game.index);
        if (game.moves.size() > kWthorMoveBytes) {
            report.reason = where + " has " + std::to_string(game.moves.size()) +
                            " moves; WTHOR holds 60 at most";
            return report;
        }
        for (const Square square : game.moves) {
            if (!square.IsSquare()) {
                report.reason = where + " holds a move that is no square";
                return report;
            }
        }
        if (game.result && (game.result->black < 0 || game.result->black > 64)) {
            report.reason = where + ": Black's result is not 0 to 64 discs";
            return report;
        }
        if (game.theoreticalBlack > 64) {
            report.reason = where + ": the theoretical score is more than 64 discs";
            return report;
        }
    }
    if (games.size() > UINT32_MAX) {
        report.reason = "too many games for one WTHOR file";
        return report;
    }
    NameList players("WTHOR.JOU", kPlayerRecordSize);
    NameList tournaments("WTHOR.TRN", kTournamentRecordSize);
    if (!players.Load(folder, today, report.reason) ||
        !tournaments.Load(folder, today, report.reason)) {
        return report;
    }
    std::string bytes = NewHeader(today);
    PutU32(bytes, kHeaderGameCount, static_cast<std::uint32_t>(games.size()));
    PutU16(bytes, kHeaderGamesYear, GamesYear(games, today));
    bytes[kHeaderBoardSize] = 8;
    const int depth =
        games.empty() || games.front().theoreticalDepth < 0 ? 0 : games.front().theoreticalDepth;
    bytes[kHeaderDepth] = static_cast<char>(depth);
    bytes.reserve(kWthorHeaderSize + games.size() * kWthorGameSize);
    for (const GameRecord& game : games) {
        const auto tournament = tournaments.Number(game.event);
        const auto black = players.Number(game.black);
        const auto white = players.Number(game.white);
        if (!tournament || !black || !white) {
            report.reason = std::string(!tournament ? "WTHOR.TRN" : "WTHOR.JOU") +
                            " cannot hold more than 65536 names";
            return report;
        }
        bytes += GameBytes(game, *tournament, *black, *white);
    }
    // The lists first, so that the games file never names a number its lists lack.
    if (!players.Save(report.reason) || !tournaments.Save(report.reason)) return report;
    const WriteOutcome written = WriteFileSafely(wtbPath, bytes);
    if (!written.ok) {
        report.reason = written.reason;
        return report;
    }
    for (const NameList* list : {&players, &tournaments}) {
        if (auto warning = list->Warning()) report.warnings.push_back(std::move(*warning));
    }
    report.ok = true;
    return report;
}

}  // namespace velmo::records

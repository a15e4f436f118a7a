// Writes a WTHOR games file and creates or extends the name lists beside it.
#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <unordered_map>

#include "files/file_set.h"
#include "records/read_support.h"
#include "records/reader.h"
#include "records/writer.h"
#include "records/wthor_bytes.h"
#include "rules/replay.h"
#include "text/code_page.h"

namespace velmo::records {

namespace {

using namespace detail;

// All a list's 16-bit count can say.
constexpr std::size_t kMaxNames = 65535;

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

    // Takes the list already beside the games file, if any: `found` is its name in the folder
    // (in any letter case), a regular file there. False, with `reason`, when it cannot be read
    // cleanly: extending a list we do not fully understand could damage it.
    // Without one, a new list starts from `first` (see WthorWriteOptions::players).
    bool Load(const std::filesystem::path& folder, const std::optional<std::string>& found,
              const Today& today, const std::vector<std::string>& first, std::string& reason) {
        name_ = found ? *found : fileName_;
        path_ = folder / name_;
        existed_ = found.has_value();
        if (!found) {
            bytes_ = NewHeader(today);
            for (const std::string& name : first) {
                const std::size_t count = (bytes_.size() - kWthorHeaderSize) / recordSize_;
                if (count >= kMaxNames) break;
                const std::string stored = name.empty() ? std::string() : Stored(name);
                Append(stored);
                // A number kept free is nobody's: a game without a name does not take it.
                if (!stored.empty()) numbers_.emplace(stored, static_cast<unsigned>(count));
            }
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
        const std::string stored = Stored(name);
        const auto known = numbers_.find(stored);
        if (known != numbers_.end()) return known->second;
        const std::size_t count = (bytes_.size() - kWthorHeaderSize) / recordSize_;
        if (count >= kMaxNames) return std::nullopt;
        Append(stored);
        added_ = true;
        numbers_.emplace(stored, static_cast<unsigned>(count));
        return static_cast<unsigned>(count);
    }

    // A name as its record holds it: Latin-1, cut to fit (the change counted).
    std::string Stored(const std::string& name) {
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
        return stored;
    }

    void Append(const std::string& stored) {
        std::string record(recordSize_, '\0');
        record.replace(0, stored.size(), stored);
        bytes_ += record;
    }

    // Stages the list when it is new or gained names; the header's count follows them.
    bool Save(FileSet& set, std::string& reason) {
        if (!added_ && existed_) return true;
        PutU16(bytes_, kHeaderNameCount,
               static_cast<unsigned>((bytes_.size() - kWthorHeaderSize) / recordSize_));
        const int file = set.Stage(name_, reason);
        return file >= 0 && set.Append(file, bytes_, reason);
    }

    std::optional<std::string> Warning() const {
        if (changed_ == 0) return std::nullopt;
        return path_.filename().string() + ": " + std::to_string(changed_) +
               (changed_ == 1 ? " name was" : " names were") + " changed to fit its " +
               std::to_string(recordSize_ - 1) + " bytes of Latin-1, such as " + example_;
    }

    std::string Path() const { return path_.string(); }

private:
    const char* fileName_;
    std::string name_;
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

// The year of a game: the one its reader found in its date, in whatever form the date came
// ("05/06/1999", seconds since 1970); else, for a game made without a reader, its date's first
// four or five digits ("2025", "2003.12.15"); 0 when it has none. The header holds 16 bits.
unsigned GameYear(const GameRecord& game) {
    if (game.year > 0 && game.year <= 65535) return static_cast<unsigned>(game.year);
    const std::string& date = game.date;
    unsigned year = 0;
    std::size_t digits = 0;
    while (digits < date.size() && digits < 5 && date[digits] >= '0' && date[digits] <= '9') {
        year = 10 * year + static_cast<unsigned>(date[digits] - '0');
        ++digits;
    }
    const bool ended = digits == date.size() || date[digits] < '0' || date[digits] > '9';
    return digits >= 4 && ended && year >= 1 && year <= 65535 ? year : 0;
}

std::string LowerCase(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

bool IsNameList(const std::string& name) {
    const std::string lower = LowerCase(name);
    return lower == "wthor.jou" || lower == "wthor.trn";
}

std::string KindOf(mode_t mode) {
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISDIR(mode)) return "a folder";
    return "not a regular file";
}

std::string RealFolder(const std::filesystem::path& path) {
    std::error_code error;
    const std::filesystem::path real = std::filesystem::canonical(path, error);
    return error ? path.string() : real.string();
}

// The name in `folder` of the list `name` in any letter case, the exact name first: a regular
// file, or a link to one in the same folder (then the name it points to). Nothing when there is
// none; false with `reason` when what is there may not be written through.
bool FindList(const std::filesystem::path& folder, const std::string& name,
              std::optional<std::string>& found, std::string& reason) {
    std::error_code error;
    std::vector<std::string> candidates;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string candidate = entry.path().filename().string();
        if (LowerCase(candidate) == LowerCase(name)) candidates.push_back(candidate);
    }
    std::sort(candidates.begin(), candidates.end());
    if (const auto exact = std::find(candidates.begin(), candidates.end(), name);
        exact != candidates.end()) {
        std::rotate(candidates.begin(), exact, exact + 1);
    }
    if (candidates.empty()) return true;
    const std::filesystem::path path = folder / candidates.front();
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) return true;
    if (S_ISREG(info.st_mode)) {
        found = candidates.front();
        return true;
    }
    if (S_ISLNK(info.st_mode)) {
        struct stat target {};
        const std::filesystem::path real = std::filesystem::canonical(path, error);
        if (error || stat(real.c_str(), &target) != 0) {
            reason = path.string() + " is a link to nothing; a name list is never made there";
            return false;
        }
        if (!S_ISREG(target.st_mode)) {
            reason = path.string() + " is a link to " + KindOf(target.st_mode) +
                     ", which is not written";
            return false;
        }
        if (real.parent_path().string() != RealFolder(folder)) {
            reason = path.string() + " is a link into another folder (" + real.string() +
                     "); a name list is never changed through it";
            return false;
        }
        found = real.filename().string();
        return true;
    }
    reason = path.string() + " is " + KindOf(info.st_mode) + ", not a name list";
    return false;
}

std::string YearsText(const std::set<unsigned>& years) {
    std::string text;
    std::size_t k = 0;
    for (const unsigned year : years) {
        if (k > 0) text += k + 1 == years.size() ? " and " : ", ";
        if (k == 6 && years.size() > 8) {
            text += "… " + std::to_string(*years.rbegin());
            break;
        }
        text += std::to_string(year);
        ++k;
    }
    return text;
}

// A games file being written: its games go to disk as they come, in blocks.
struct GamesFile {
    std::string name;
    int file = -1;
    std::uint32_t count = 0;
    std::string pending;
    // The theoretical scores' depth the games share; -1 for none yet, -2 when they differ or
    // some game has none.
    int depth = -1;
    std::uint32_t solved = 0;
};

constexpr std::size_t kBlock = 1 << 16;
// The depth written when nothing solved the games: with one empty square left nothing remains
// to choose, so the real score of a finished game is its perfect-play score from there. A 0 is
// taken by many readers for the federation's 22 empties.
constexpr int kUnsolvedDepth = 1;

class StreamingWthorWrite : public WthorWrite {
public:
    StreamingWthorWrite(const WthorWriteOptions& options, std::unique_ptr<FileSet> set,
                        std::filesystem::path folder, std::string fileName, const Today& today)
        : options_(options),
          set_(std::move(set)),
          folder_(std::move(folder)),
          fileName_(std::move(fileName)),
          today_(today) {}

    bool LoadLists(std::string& reason) {
        std::optional<std::string> jou;
        std::optional<std::string> trn;
        if (!FindList(folder_, "WTHOR.JOU", jou, reason) ||
            !FindList(folder_, "WTHOR.TRN", trn, reason)) {
            return false;
        }
        // Every file the change may write is checked before a game is read. A list is refused
        // even when the games might bring it no name: which names come is known only at the end.
        const std::string known = !fileName_.empty() ? fileName_
                                  : options_.year != 0
                                      ? "WTH_" + std::to_string(options_.year) + ".wtb"
                                      : std::string();
        for (const std::optional<std::string>& name :
             {std::optional<std::string>(known), jou, trn}) {
            if (name && !name->empty() && !set_->Replaceable(*name, reason)) return false;
        }
        return players_.Load(folder_, jou, today_, options_.players, reason) &&
               tournaments_.Load(folder_, trn, today_, {}, reason);
    }

    bool Add(const GameRecord& game, std::string& reason) override {
        const auto where = "game " + std::to_string(game.index);
        if (game.moves.size() > kWthorMoveBytes) {
            reason = where + " has " + std::to_string(game.moves.size()) +
                     " moves; WTHOR holds 60 at most";
            return false;
        }
        for (const Square square : game.moves) {
            if (!square.IsSquare()) {
                reason = where + " holds a move that is no square";
                return false;
            }
        }
        if (game.result && (game.result->black < 0 || game.result->black > 64)) {
            reason = where + ": Black's result is not 0 to 64 discs";
            return false;
        }
        if (game.theoreticalBlack > 64) {
            reason = where + ": the theoretical score is more than 64 discs";
            return false;
        }
        unsigned year = GameYear(game);
        if (options_.year > 0 && year != 0 && year != static_cast<unsigned>(options_.year)) {
            ++leftOut_;
            return true;
        }
        if (year == 0) ++undated_;
        if (year != 0) years_.insert(year);
        unsigned key = 0;
        if (fileName_.empty()) key = year != 0 ? year : static_cast<unsigned>(today_.year);
        const auto tournament = tournaments_.Number(game.event);
        const auto black = players_.Number(game.black);
        const auto white = players_.Number(game.white);
        if (!tournament || !black || !white) {
            reason = (!tournament ? tournaments_.Path() : players_.Path()) + " holds " +
                     std::to_string(kMaxNames) +
                     " names, as many as its header can count; it is not extended";
            return false;
        }
        auto [at, added] = files_.try_emplace(key);
        GamesFile& file = at->second;
        if (added) {
            file.name = fileName_.empty() ? "WTH_" + std::to_string(key) + ".wtb" : fileName_;
            file.file = set_->Stage(file.name, reason);
            // The header comes last, when the count is known.
            if (file.file < 0 ||
                !set_->Append(file.file, std::string(kWthorHeaderSize, '\0'), reason)) {
                return false;
            }
        }
        if (file.count == UINT32_MAX) {
            reason = "too many games for one WTHOR file";
            return false;
        }
        ++file.count;
        const bool solved = game.theoreticalBlack >= 0 && game.theoreticalDepth >= 0;
        if (solved) ++file.solved;
        if (solved && file.depth == -1) {
            file.depth = game.theoreticalDepth;
        } else if (!solved || file.depth != game.theoreticalDepth) {
            file.depth = -2;
        }
        file.pending += GameBytes(game, *tournament, *black, *white);
        if (file.pending.size() >= kBlock) {
            if (!set_->Append(file.file, file.pending, reason)) return false;
            file.pending.clear();
        }
        return true;
    }

    WriteReport Commit() override {
        WriteReport report;
        if (!fileName_.empty() && years_.size() > 1) {
            report.reason = "the games are of " + std::to_string(years_.size()) + " years (" +
                            YearsText(years_) +
                            ") and a WTHOR file holds one year: write them to a folder (-o DIR), "
                            "one WTH_YYYY.wtb a year, or choose one with --year";
            return report;
        }
        // A games file is written even with no game in it, as asked for.
        if (!fileName_.empty() && files_.empty()) {
            GamesFile& file = files_[0];
            file.name = fileName_;
            file.file = set_->Stage(file.name, report.reason);
            if (file.file < 0) return report;
        }
        for (auto& [key, file] : files_) {
            if (!Finish(key, file, report)) return report;
        }
        if (!players_.Save(*set_, report.reason) || !tournaments_.Save(*set_, report.reason) ||
            !set_->Commit(report.reason)) {
            return report;
        }
        for (const NameList* list : {&players_, &tournaments_}) {
            if (auto warning = list->Warning()) report.warnings.push_back(std::move(*warning));
        }
        if (leftOut_ > 0) {
            report.notes.push_back(std::to_string(leftOut_) + (leftOut_ == 1 ? " game" : " games") +
                                   " of other years than " + std::to_string(options_.year) +
                                   " left out");
        }
        if (undated_ > 0 && fileName_.empty()) {
            report.notes.push_back(std::to_string(undated_) +
                                   (undated_ == 1 ? " game without a date is"
                                                  : " games without a "
                                                    "date are") +
                                   " written as of " + std::to_string(today_.year));
        }
        report.ok = true;
        return report;
    }

    const std::string& Folder() const { return set_->Folder(); }

private:
    // Writes what is pending and the header; where the games do not share one depth of
    // theoretical scores, each gets its real score in their place.
    bool Finish(unsigned key, GamesFile& file, WriteReport& report) {
        if (!file.pending.empty() && !set_->Append(file.file, file.pending, report.reason))
            return false;
        file.pending.clear();
        int depth = file.depth;
        if (depth == -2 || depth == -1) {
            depth = kUnsolvedDepth;
            if (file.solved > 0) {
                if (!RealScores(file, report.reason)) return false;
                report.notes.push_back(
                    file.name + ": " + std::to_string(file.solved) +
                    " theoretical scores are written as the real ones: the games of a WTHOR "
                    "file share one depth, and these games do not");
            }
        }
        std::string header = NewHeader(today_);
        PutU32(header, kHeaderGameCount, file.count);
        unsigned year = key;
        if (!fileName_.empty()) {
            year = options_.year > 0 ? static_cast<unsigned>(options_.year)
                   : !years_.empty() ? *years_.begin()
                                     : static_cast<unsigned>(today_.year);
        }
        PutU16(header, kHeaderGamesYear, year);
        header[kHeaderBoardSize] = 8;
        header[kHeaderDepth] = static_cast<char>(depth);
        return set_->WriteAt(file.file, header, 0, report.reason);
    }

    bool RealScores(const GamesFile& file, std::string& reason) {
        std::string block;
        const std::size_t perBlock = kBlock / kWthorGameSize;
        for (std::uint64_t first = 0; first < file.count; first += perBlock) {
            const auto offset = static_cast<off_t>(kWthorHeaderSize + first * kWthorGameSize);
            const std::size_t games =
                static_cast<std::size_t>(std::min<std::uint64_t>(perBlock, file.count - first));
            if (!set_->ReadAt(file.file, block, games * kWthorGameSize, offset, reason))
                return false;
            for (std::size_t g = 0; g * kWthorGameSize < block.size(); ++g) {
                block[g * kWthorGameSize + kGameTheoretical] =
                    block[g * kWthorGameSize + kGameScore];
            }
            if (!set_->WriteAt(file.file, block, offset, reason)) return false;
        }
        return true;
    }

    WthorWriteOptions options_;
    std::unique_ptr<FileSet> set_;
    std::filesystem::path folder_;
    // The games file's name in the folder; empty for one file a year.
    std::string fileName_;
    Today today_;
    NameList players_{"WTHOR.JOU", kPlayerRecordSize};
    NameList tournaments_{"WTHOR.TRN", kTournamentRecordSize};
    std::map<unsigned, GamesFile> files_;
    std::set<unsigned> years_;
    std::uint64_t leftOut_ = 0;
    std::uint64_t undated_ = 0;
};

}  // namespace

std::unique_ptr<WthorWrite> WthorWrite::Begin(const WthorWriteOptions& options,
                                              std::string& reason) {
    const std::string& output = options.output;
    if (output.empty()) {
        reason = "no file name was given";
        return nullptr;
    }
    std::error_code error;
    std::filesystem::path folder;
    std::string fileName;
    struct stat info {};
    const bool exists = lstat(output.c_str(), &info) == 0;
    struct stat followed {};
    const bool isFolder = output.back() == '/' || (exists && stat(output.c_str(), &followed) == 0 &&
                                                   S_ISDIR(followed.st_mode));
    if (isFolder) {
        folder = output;
        std::filesystem::create_directories(folder, error);
        if (error) {
            reason = "cannot make the folder: " + error.message();
            return nullptr;
        }
    } else {
        const std::filesystem::path path(output);
        folder = path.parent_path();
        if (folder.empty()) folder = ".";
        if (!std::filesystem::is_directory(folder, error)) {
            reason = "the folder " + folder.string() + " does not exist";
            return nullptr;
        }
        fileName = path.filename().string();
        if (exists && S_ISLNK(info.st_mode)) {
            const std::filesystem::path real = std::filesystem::canonical(path, error);
            if (error || stat(real.c_str(), &followed) != 0) {
                reason = "a link to nothing; give the games file itself";
                return nullptr;
            }
            if (!S_ISREG(followed.st_mode)) {
                reason = "a link to " + KindOf(followed.st_mode) + ", which is not written";
                return nullptr;
            }
            if (real.parent_path().string() != RealFolder(folder)) {
                reason = "a link into another folder (" + real.string() +
                         "); a games file is written in the folder of its name lists";
                return nullptr;
            }
            fileName = real.filename().string();
        } else if (exists && !S_ISREG(info.st_mode)) {
            reason = KindOf(info.st_mode) + ", not a file to write games into";
            return nullptr;
        }
        if (IsNameList(fileName)) {
            reason = "a WTHOR name list, not a games file; the games go to a .wtb beside it";
            return nullptr;
        }
    }
    auto set = FileSet::Open(folder.string(), reason, options.step);
    if (!set) return nullptr;
    auto write = std::make_unique<StreamingWthorWrite>(options, std::move(set), folder,
                                                       std::move(fileName), Now());
    if (!write->LoadLists(reason)) return nullptr;
    return write;
}

WriteReport WriteWthor(std::span<const GameRecord> games, const std::string& wtbPath) {
    WriteReport report;
    WthorWriteOptions options;
    options.output = wtbPath;
    std::unique_ptr<WthorWrite> write = WthorWrite::Begin(options, report.reason);
    if (!write) return report;
    for (const GameRecord& game : games) {
        if (!write->Add(game, report.reason)) return report;
    }
    return write->Commit();
}

}  // namespace velmo::records

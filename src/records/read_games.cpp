#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <streambuf>
#include <vector>

#include "files/isaac_layout.h"
#include "notation/notation.h"
#include "records/read_support.h"
#include "records/reader.h"
#include "records/wthor_bytes.h"

namespace velmo::records {

namespace {

bool IsSquareText(std::string_view text) {
    if (text.size() % 2 != 0) return false;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        if (text[i] < 'A' || text[i] > 'H' || text[i + 1] < '1' || text[i + 1] > '8') return false;
    }
    return true;
}

// The n-th line of `head` (from 0), when the head holds all of it; lines end as the line reader
// ends them.
std::optional<std::string_view> LineOf(std::string_view head, int n) {
    for (int k = 0; k < n; ++k) {
        const std::size_t end = head.find_first_of("\r\n");
        if (end == std::string_view::npos) return std::nullopt;
        head.remove_prefix(end + (head.substr(end, 2) == "\r\n" ? 2 : 1));
    }
    return head.substr(0, head.find_first_of("\r\n"));
}

bool LooksLikeWthor(std::string_view head) {
    using namespace detail;
    if (head.size() < kWthorHeaderSize) return false;
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(head[at]); };
    // A games file has a date, no name records, a board byte of 0, 8 or 10 and a game type of 0
    // or 1: no text holds NUL bytes where these are, and the name lists hold their count where a
    // games file has 0.
    // The year of the games must be one the federation's files can hold: a file of zeros is no
    // WTHOR file. Other board sizes (10) and solitaire positions are known, to be named.
    const unsigned year = byte(kHeaderGamesYear) | byte(kHeaderGamesYear + 1) << 8;
    const unsigned board = byte(kHeaderBoardSize);
    return byte(kHeaderCentury) <= 99 && byte(kHeaderYear) <= 99 && byte(kHeaderMonth) <= 12 &&
           byte(kHeaderDay) <= 31 && byte(kHeaderNameCount) == 0 &&
           byte(kHeaderNameCount + 1) == 0 && year >= kFirstGamesYear && year <= kLastGamesYear &&
           (board == 0 || board == 8 || board == 10) &&
           (byte(kHeaderGameType) == kGameTypeGames || byte(kHeaderGameType) == kGameTypeSolitaire);
}

// Serves the bytes already taken from an input for DetectFormat, then the rest of the input.
class PrefixedBuffer : public std::streambuf {
public:
    PrefixedBuffer(std::string prefix, std::streambuf& rest)
        : prefix_(std::move(prefix)), rest_(rest) {
        setg(prefix_.data(), prefix_.data(), prefix_.data() + prefix_.size());
    }

protected:
    int_type underflow() override {
        if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
        const std::streamsize got = rest_.sgetn(chunk_, sizeof chunk_);
        if (got <= 0) return traits_type::eof();
        setg(chunk_, chunk_, chunk_ + got);
        return traits_type::to_int_type(*gptr());
    }

private:
    std::string prefix_;
    std::streambuf& rest_;
    char chunk_[64 * 1024];
};

std::string Reason() { return std::strerror(errno); }

}  // namespace

namespace {

// The first lines of `text`, complete ones only unless the text is whole.
std::vector<std::string_view> HeadLines(std::string_view text, bool whole) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find_first_of("\r\n");
        if (end == std::string_view::npos) {
            if (whole) lines.push_back(text);
            break;
        }
        lines.push_back(text.substr(0, end));
        text.remove_prefix(end + (text.substr(end, 2) == "\r\n" ? 2 : 1));
    }
    return lines;
}

bool IsTagLine(std::string_view line) {
    line = TrimBlanks(line);
    if (line.size() < 4 || line.front() != '[') return false;
    std::size_t k = 1;
    while (k < line.size() && ((line[k] >= 'A' && line[k] <= 'Z') ||
                               (line[k] >= 'a' && line[k] <= 'z') || line[k] == '_'))
        ++k;
    if (k == 1) return false;
    while (k < line.size() && line[k] == ' ') ++k;
    return k < line.size() && line[k] == '"';
}

// The header of the move list's own layout: moves, then its other columns in their order.
bool IsMoveListHeader(std::string_view line) {
    static constexpr std::string_view kColumns[] = {"moves", "result", "event", "black", "white"};
    std::size_t k = 0;
    for (std::size_t start = 0;; ++k) {
        const std::size_t tab = line.find('\t', start);
        const std::string field = LowerCase(TrimBlanks(
            line.substr(start, tab == std::string_view::npos ? line.npos : tab - start)));
        if (k >= std::size(kColumns) || field != kColumns[k]) return k > 0 && field.empty();
        if (tab == std::string_view::npos) return true;
        start = tab + 1;
    }
}

// Where "(;" starts a game: followed, after blanks, by a field name and its "[". Gives its
// offset.
std::optional<std::size_t> GameStart(std::string_view text) {
    for (std::size_t at = text.find("(;"); at != std::string_view::npos;
         at = text.find("(;", at + 1)) {
        std::size_t k = at + 2;
        while (k < text.size() && IsBlank(text[k])) ++k;
        const std::size_t name = k;
        while (k < text.size() && text[k] >= 'A' && text[k] <= 'Z') ++k;
        if (k > name && k < text.size() && text[k] == '[') return at;
    }
    return std::nullopt;
}

// An SGF game: its first fields carry SGF's file format (FF) or a game number (GM[2]), where a
// GGF game names Othello.
bool IsSgf(std::string_view game) {
    const std::size_t end = game.find(";)");
    game = game.substr(0, end);
    if (game.find("FF[") != std::string_view::npos) return true;
    const std::size_t gm = game.find("GM[");
    return gm != std::string_view::npos && gm + 3 < game.size() && game[gm + 3] >= '0' &&
           game[gm + 3] <= '9';
}

// The first line after what PGN lets a file open with: comments (";…", and "{…}" over lines) and
// escaped lines ("%…"), blank lines among them.
std::size_t PastPgnComments(const std::vector<std::string_view>& lines, std::size_t k) {
    bool inComment = false;
    for (; k < lines.size(); ++k) {
        const std::string_view line = TrimBlanks(lines[k]);
        if (inComment) {
            inComment = line.find('}') == std::string_view::npos;
            continue;
        }
        if (line.empty() || line.front() == ';' || line.front() == '%') continue;
        if (line.front() != '{') break;
        const std::size_t close = line.find('}');
        if (close == std::string_view::npos) {
            inComment = true;
        } else if (!TrimBlanks(line.substr(close + 1)).empty()) {
            break;
        }
    }
    return k;
}

// A line that a move list reads as a game: a move string first, at least one move.
bool IsGameLine(std::string_view line) {
    detail::MarkedMoves marked;
    const std::string_view moves = line.substr(0, line.find('\t'));
    return !detail::ParseMoveString(moves, marked, 1, 1) && !marked.moves.empty();
}

// Two bytes of UTF-16 for each ASCII character: NULs at every other byte.
bool LooksLikeUtf16(std::string_view head) {
    if (head.starts_with("\xFF\xFE") || head.starts_with("\xFE\xFF")) return true;
    if (head.size() < 4) return false;
    const bool little = head[0] != '\0' && head[1] == '\0' && head[2] != '\0' && head[3] == '\0';
    const bool big = head[0] == '\0' && head[1] != '\0' && head[2] == '\0' && head[3] != '\0';
    return little || big;
}

std::string NulPlace(std::string_view head, std::size_t at) {
    int line = 1;
    std::size_t lineStart = 0;
    for (std::size_t k = 0; k < at; ++k) {
        if (head[k] == '\n' || (head[k] == '\r' && (k + 1 >= head.size() || head[k + 1] != '\n'))) {
            ++line;
            lineStart = k + 1;
        }
    }
    return "it holds a NUL byte at byte " + std::to_string(at) + " (line " + std::to_string(line) +
           ", column " + std::to_string(at - lineStart + 1) + "), which no text of games holds";
}

}  // namespace

std::optional<Format> DetectFormat(std::string_view head, std::optional<std::uint64_t> size,
                                   std::string* why) {
    const auto refuse = [&](std::string reason) -> std::optional<Format> {
        if (why) *why = std::move(reason);
        return std::nullopt;
    };
    if (LooksLikeWthor(head)) return Format::Wthor;
    if (LooksLikeUtf16(head)) return refuse("it is UTF-16 text; save it as UTF-8 to read it");
    if (const std::size_t nul = head.find('\0'); nul != std::string_view::npos)
        return refuse(NulPlace(head, nul));
    std::string_view text = head;
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    const bool whole = size ? *size == head.size() : head.size() < kDetectBytes;
    const std::vector<std::string_view> lines = HeadLines(text, whole);
    std::size_t firstLine = 0;
    while (firstLine < lines.size() && TrimBlanks(lines[firstLine]).empty()) ++firstLine;
    if (firstLine < lines.size()) {
        const std::string_view first = lines[firstLine];
        if (const std::size_t tags = PastPgnComments(lines, firstLine);
            tags < lines.size() && IsTagLine(lines[tags]))
            return Format::Pgn;
        if (firstLine == 0 && IsMoveListHeader(first)) return Format::MoveList;
        if (detail::IsCsvHeader(first)) return Format::Csv;
    }
    if (const auto start = GameStart(text)) {
        if (IsSgf(text.substr(*start)))
            return refuse("it is SGF, which is not read; GGF games, (;GM[Othello]…;), are");
        return Format::Ggf;
    }
    if (const auto border = LineOf(head, isaac::kHeadingLines);
        border && !border->empty() && (*border)[0] == isaac::kTopLeft) {
        return Format::Isaac;
    }
    // A Text file is the one move string the window writes, in capitals, and its CR LF; a move
    // list of one game line could look the same, and then both readers give the same game.
    if (whole && head.size() >= 2 && head.substr(head.size() - 2) == "\r\n" &&
        IsSquareText(head.substr(0, head.size() - 2))) {
        return Format::Text;
    }
    // A move list is a file of games: text whose lines are mostly something else is none.
    std::size_t games = 0;
    std::size_t others = 0;
    std::size_t firstOther = 0;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (TrimBlanks(lines[k]).empty()) continue;
        if (IsGameLine(lines[k])) {
            ++games;
        } else if (others++ == 0) {
            firstOther = k;
        }
    }
    if (others > games) {
        return refuse("most of its lines are no games, such as line " +
                      std::to_string(firstOther + 1) + ", " + detail::Quoted(lines[firstOther]));
    }
    return Format::MoveList;
}

void ReadFormat(Format format, std::istream& in, const WthorNames& names, const GameSinks& sinks) {
    switch (format) {
        case Format::Wthor:
            return ReadWthor(in, names, sinks);
        case Format::Ggf:
            return ReadGgf(in, sinks);
        case Format::MoveList:
            return ReadMoveList(in, sinks);
        case Format::Text:
            return ReadText(in, sinks);
        case Format::Isaac:
            return ReadIsaac(in, sinks);
        case Format::Pgn:
            return ReadPgn(in, sinks);
        case Format::Csv:
            return ReadCsv(in, sinks);
    }
}

WthorNames ReadWthorNamesBeside(const std::string& wtbPath,
                                const std::function<void(ReadProblem&&)>& problem) {
    WthorNames names;
    std::filesystem::path folder = std::filesystem::path(wtbPath).parent_path();
    if (folder.empty()) folder = ".";
    const struct {
        const char* file;
        int recordSize;
        std::vector<std::string>& list;
    } lists[] = {{"WTHOR.JOU", kPlayerRecordSize, names.players},
                 {"WTHOR.TRN", kTournamentRecordSize, names.tournaments}};
    for (const auto& list : lists) {
        const auto path = detail::FindBeside(folder, list.file);
        if (!path) {
            if (problem) {
                problem(ReadProblem{
                    0, 0, 0,
                    std::string("no ") + list.file + " beside it: its names are left empty",
                    (folder / list.file).string(), false});
            }
            continue;
        }
        std::ifstream in(*path, std::ios::binary);
        if (!in) {
            if (problem) {
                problem(ReadProblem{0, 0, 0,
                                    "cannot be read (" + Reason() + "): its names are left empty",
                                    path->string(), false});
            }
            continue;
        }
        list.list = ReadWthorNameList(in, list.recordSize, path->string(), problem);
    }
    return names;
}

namespace {

const char* KindOfFile(mode_t mode) {
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "no regular file";
}

// Passes an input on up to a limit, then ends it, remembering that it did.
class BoundedBuffer : public std::streambuf {
public:
    BoundedBuffer(std::streambuf& in, std::uint64_t limit) : in_(in), left_(limit) {}
    bool Cut() const { return cut_; }

protected:
    int_type underflow() override {
        if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
        if (left_ == 0) {
            cut_ = cut_ || in_.sgetc() != traits_type::eof();
            return traits_type::eof();
        }
        const auto want =
            static_cast<std::streamsize>(std::min<std::uint64_t>(left_, sizeof chunk_));
        const std::streamsize got = in_.sgetn(chunk_, want);
        if (got <= 0) return traits_type::eof();
        left_ -= static_cast<std::uint64_t>(got);
        setg(chunk_, chunk_, chunk_ + got);
        return traits_type::to_int_type(*gptr());
    }

private:
    std::streambuf& in_;
    std::uint64_t left_;
    bool cut_ = false;
    char chunk_[64 * 1024];
};

std::string NotGames(const std::string& shown, const std::string& why) {
    return shown +
           " is not a game file of any format read here (WTHOR, GGF, PGN, CSV, move list, Text, "
           "Isaac)" +
           (why.empty() ? "" : ": " + why);
}

std::string BaseNameLower(const std::string& name) {
    return LowerCase(std::filesystem::path(name).filename().string());
}

bool IsNameList(const std::string& member) {
    const std::string base = BaseNameLower(member);
    return base == "wthor.jou" || base == "wthor.trn";
}

using detail::Compression;
using detail::CompressionOf;
using detail::ReadArchive;

// Reads one input, or one file of a compressed input: its head, its format, its games.
class InputReader {
public:
    InputReader(std::string path, std::string shown, bool standardInput, const GameSinks& sinks)
        : path_(std::move(path)),
          shown_(std::move(shown)),
          standardInput_(standardInput),
          sinks_(sinks) {}

    // The file itself; `size` when it is a regular file.
    ReadOutcome Read(std::streambuf& in, std::optional<std::uint64_t> size) {
        ReadOutcome outcome;
        std::string head = Head(in);
        const Compression compression = CompressionOf(head);
        if (compression == Compression::None) return ReadPlain(std::move(head), in, size, {});
        const bool archive = compression == Compression::Zip || compression == Compression::Tar;
        start_ = head.substr(0, 8);
        regularFile_ = size.has_value() && !standardInput_;
        PrefixedBuffer whole(std::move(head), in);
        bool stopped = false;
        int members = 0;
        std::optional<ReadOutcome> failed;
        const auto error =
            ReadArchive(start_, whole, [&](const std::string& member, std::streambuf& data) {
                ++members;
                if (!member.empty() && IsNameList(member)) return true;
                ReadOutcome read = ReadPlain(Head(data), data, std::nullopt, member);
                if (!read && member.empty()) {
                    failed = std::move(read);
                    return false;
                }
                if (!read) {
                    // A file of the archive that holds no games (a notice, a picture) loses none.
                    Problem(ReadProblem{0, 0, 0, read.error + "; it is left out", {}, false});
                }
                if (read.format) outcome.format = read.format;
                stopped = stopped_;
                return !stopped;
            });
        if (failed) return std::move(*failed);
        if (!error && members == 0 && !archive) {
            // A stream that holds an empty file gives no member at all: read it as that file.
            std::stringbuf empty;
            return ReadPlain({}, empty, 0, {});
        }
        if (error && !stopped) {
            if (!outcome.format && !archive) {
                outcome.error = "cannot read " + shown_ + ": its compressed data cannot be read (" +
                                *error + ")";
                return outcome;
            }
            Problem(ReadProblem{
                0,
                0,
                0,
                "the compressed data cannot be read on (" + *error + "); the rest is not read",
                {}});
        }
        outcome.ok = true;
        return outcome;
    }

private:
    static std::string Head(std::streambuf& in) {
        std::string head(kDetectBytes, '\0');
        const std::streamsize got =
            in.sgetn(head.data(), static_cast<std::streamsize>(head.size()));
        head.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
        return head;
    }

    void Problem(ReadProblem&& problem) const {
        if (sinks_.problem) sinks_.problem(std::move(problem));
    }

    // The name lists an archive holds, wherever they stand in it: the file is read again for
    // them, up to the second, when its first games file comes. Only a regular file can be read
    // twice: a pipe or a FIFO would hand the second reader what the first is waiting for.
    void ReadArchiveNameLists() {
        if (lookedForArchiveNames_ || !regularFile_) return;
        lookedForArchiveNames_ = true;
        std::ifstream again(path_, std::ios::binary);
        if (!again) return;
        bool players = false;
        bool tournaments = false;
        ReadArchive(start_, *again.rdbuf(), [&](const std::string& member, std::streambuf& data) {
            const std::string base = BaseNameLower(member);
            std::istream in(&data);
            if (base == "wthor.jou" && !players) {
                archiveNames_.players =
                    ReadWthorNameList(in, kPlayerRecordSize, Shown(member), sinks_.problem);
                players = true;
            } else if (base == "wthor.trn" && !tournaments) {
                archiveNames_.tournaments =
                    ReadWthorNameList(in, kTournamentRecordSize, Shown(member), sinks_.problem);
                tournaments = true;
            }
            return !(players && tournaments);
        });
        haveArchiveNames_ = players || tournaments;
    }

    std::string Shown(const std::string& member) const {
        return member.empty() ? shown_ : shown_ + "(" + member + ")";
    }

    ReadOutcome ReadPlain(std::string head, std::streambuf& in, std::optional<std::uint64_t> size,
                          const std::string& member) {
        ReadOutcome outcome;
        const std::string shown = Shown(member);
        if (CompressionOf(head) != Compression::None) {
            outcome.error = shown + " is compressed inside a compressed file, which is not read";
            return outcome;
        }
        std::string why;
        outcome.format = DetectFormat(head, size, &why);
        if (!outcome.format) {
            outcome.error = NotGames(shown, why);
            return outcome;
        }
        if (*outcome.format == Format::Wthor && head.size() >= detail::kWthorHeaderSize) {
            if (auto unsupported = detail::UnsupportedWthorHeader(head)) {
                outcome.error = shown + ": " + *unsupported;
                return outcome;
            }
        }
        WthorNames names;
        if (*outcome.format == Format::Wthor) {
            if (!member.empty()) ReadArchiveNameLists();
            if (haveArchiveNames_) {
                names = archiveNames_;
            } else if (!standardInput_) {
                // Standard input has no folder to find the name lists in.
                names = ReadWthorNamesBeside(path_, sinks_.problem);
            }
        }
        // The games and problems of an archive's member name it.
        GameSinks sinks{[&](GameRecord&& game) {
                            if (!member.empty()) game.file = shown;
                            const bool more = sinks_.Take(std::move(game));
                            stopped_ = stopped_ || !more;
                            return more;
                        },
                        [&](ReadProblem&& problem) {
                            if (problem.file.empty() && !member.empty()) problem.file = shown;
                            Problem(std::move(problem));
                        }};
        auto buffer = std::make_unique<PrefixedBuffer>(std::move(head), in);
        std::istream stream(buffer.get());
        ReadFormat(*outcome.format, stream, names, sinks);
        outcome.ok = true;
        return outcome;
    }

    std::string path_;
    std::string shown_;
    bool standardInput_;
    const GameSinks& sinks_;
    std::string start_;
    WthorNames archiveNames_;
    bool haveArchiveNames_ = false;
    bool lookedForArchiveNames_ = false;
    bool regularFile_ = false;
    bool stopped_ = false;
};

}  // namespace

ReadOutcome ReadGames(const std::string& path, const GameSinks& sinks, std::uint64_t streamLimit) {
    ReadOutcome outcome;
    const bool standardInput = path == "-";
    const std::string shown = standardInput ? std::string("standard input") : path;
    std::ifstream file;
    std::optional<std::uint64_t> size;
    struct stat info {};
    if (standardInput ? fstat(0, &info) != 0 : stat(path.c_str(), &info) != 0) {
        outcome.error = "cannot read " + shown + ": " + Reason();
        return outcome;
    }
    if (S_ISDIR(info.st_mode)) {
        outcome.error = "cannot read " + shown + ": it is a folder";
        return outcome;
    }
    if (S_ISREG(info.st_mode)) size = static_cast<std::uint64_t>(info.st_size);
    if (!standardInput) {
        file.open(path, std::ios::binary);
        if (!file) {
            outcome.error = "cannot read " + shown + ": " + Reason();
            return outcome;
        }
    }
    std::istream& in = standardInput ? std::cin : file;
    // An input that is no regular file may never end (a device, a FIFO nobody closes): it is read
    // up to a bound.
    BoundedBuffer bounded(*in.rdbuf(), size ? ~std::uint64_t{0} : streamLimit);
    InputReader reader(path, shown, standardInput, sinks);
    outcome = reader.Read(bounded, size);
    if (outcome && bounded.Cut() && sinks.problem) {
        sinks.problem(ReadProblem{0,
                                  0,
                                  0,
                                  std::string("it is ") + KindOfFile(info.st_mode) +
                                      " and gave more than " + std::to_string(streamLimit) +
                                      " bytes without ending; the rest is not read",
                                  {}});
    }
    return outcome;
}

}  // namespace velmo::records

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <streambuf>

#include "files/isaac_layout.h"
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

// The n-th line of `head` (from 0), when the head holds all of it.
std::optional<std::string_view> LineOf(std::string_view head, int n) {
    for (int k = 0; k < n; ++k) {
        const std::size_t end = head.find('\n');
        if (end == std::string_view::npos) return std::nullopt;
        head.remove_prefix(end + 1);
    }
    return head.substr(0, head.find('\n'));
}

bool LooksLikeWthor(std::string_view head) {
    using namespace detail;
    if (head.size() < kWthorHeaderSize) return false;
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(head[at]); };
    // A games file has a date, no name records, a board byte of 0 or 8 and a game type of 0: no
    // text holds NUL bytes where these are, and the name lists hold their count where a games file
    // has 0.
    return byte(kHeaderCentury) <= 99 && byte(kHeaderYear) <= 99 && byte(kHeaderMonth) <= 12 &&
           byte(kHeaderDay) <= 31 && byte(kHeaderNameCount) == 0 &&
           byte(kHeaderNameCount + 1) == 0 &&
           (byte(kHeaderBoardSize) == 0 || byte(kHeaderBoardSize) == 8) &&
           byte(kHeaderGameType) == 0;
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

std::optional<Format> DetectFormat(std::string_view head, std::optional<std::uint64_t> size) {
    if (LooksLikeWthor(head)) return Format::Wthor;
    if (head.find('\0') != std::string_view::npos) return std::nullopt;
    std::string_view text = head;
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first != std::string_view::npos && text.substr(first, 2) == "(;") return Format::Ggf;
    if (const auto border = LineOf(head, isaac::kHeadingLines);
        border && !border->empty() && (*border)[0] == isaac::kTopLeft) {
        return Format::Isaac;
    }
    // A Text file is the one move string the window writes, in capitals, and its CR LF; a move
    // list of one game line could look the same, and then both readers give the same game.
    const bool whole = size ? *size == head.size() : head.size() < kDetectBytes;
    if (whole && head.size() >= 2 && head.substr(head.size() - 2) == "\r\n" &&
        IsSquareText(head.substr(0, head.size() - 2))) {
        return Format::Text;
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

ReadOutcome ReadGames(const std::string& path, const GameSinks& sinks) {
    ReadOutcome outcome;
    const bool standardInput = path == "-";
    const std::string shown = standardInput ? std::string("standard input") : path;
    std::ifstream file;
    std::optional<std::uint64_t> size;
    if (!standardInput) {
        struct stat info {};
        if (stat(path.c_str(), &info) != 0) {
            outcome.error = "cannot read " + shown + ": " + Reason();
            return outcome;
        }
        if (S_ISDIR(info.st_mode)) {
            outcome.error = "cannot read " + shown + ": it is a folder";
            return outcome;
        }
        if (S_ISREG(info.st_mode)) size = static_cast<std::uint64_t>(info.st_size);
        file.open(path, std::ios::binary);
        if (!file) {
            outcome.error = "cannot read " + shown + ": " + Reason();
            return outcome;
        }
    }
    std::istream& in = standardInput ? std::cin : file;
    std::string head(kDetectBytes, '\0');
    const std::streamsize got =
        in.rdbuf()->sgetn(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    outcome.format = DetectFormat(head, size);
    if (!outcome.format) {
        outcome.error =
            shown +
            " is not a game file of any format read here (WTHOR, GGF, move list, Text, Isaac)";
        return outcome;
    }
    WthorNames names;
    // Standard input has no folder to find the name lists in.
    if (*outcome.format == Format::Wthor && !standardInput)
        names = ReadWthorNamesBeside(path, sinks.problem);
    auto buffer = std::make_unique<PrefixedBuffer>(std::move(head), *in.rdbuf());
    std::istream stream(buffer.get());
    ReadFormat(*outcome.format, stream, names, sinks);
    outcome.ok = true;
    return outcome;
}

}  // namespace velmo::records

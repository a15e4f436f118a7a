#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "records/reader.h"

namespace velmo::fuzz {

// Everything a reader handed over.
struct ReadResult {
    std::vector<records::GameRecord> games;
    std::vector<records::ReadProblem> problems;
};

ReadResult ReadWith(const std::function<void(const records::GameSinks&)>& reader);

// Every refusal says where: a message, and for inputs with lines a line and column from 1 and a
// game that is a place in the file (from 1).
void CheckProblemsWithLines(const ReadResult& read);

// A game accepted is one the replay takes: real squares only, a result the format can hold, and
// a replay that runs over it.
void CheckAccepted(const ReadResult& read);

// The games read back from what was written from `first`: the same moves, names (as `name`
// says a format keeps them), result and date, with nothing refused.
void CheckSameGames(const ReadResult& first, const ReadResult& again,
                    const std::function<std::string(const std::string&)>& name = {});

// `bytes` with every LF written as `end` ("\r\n", "\r"), for readers that must read all three
// line ends alike.
std::string WithLineEnds(const std::string& bytes, const char* end);

// The files of a folder, by name, with their bytes.
using FolderBytes = std::map<std::string, std::string>;

// A folder of this run's own, velmo-fuzz-TAG-…, removed when the run ends. It is in memory where
// /dev/shm is: the safe writer flushes every file to disk, which costs nothing there.
class Folder {
public:
    explicit Folder(const std::string& tag);
    ~Folder();
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    std::string operator/(const std::string& name) const { return (path_ / name).string(); }
    const std::filesystem::path& path() const { return path_; }

    // Every file in it with its bytes; and the folder made to hold exactly `files`.
    FolderBytes Snapshot() const;
    void Restore(const FolderBytes& files) const;

private:
    std::filesystem::path path_;
};

}  // namespace velmo::fuzz

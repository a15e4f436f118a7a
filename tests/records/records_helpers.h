#pragma once

#include <string>
#include <utility>
#include <vector>

#include "records/reader.h"

namespace velmo::test {

// Everything a reader handed over.
struct ReadAll {
    std::vector<records::GameRecord> games;
    std::vector<records::ReadProblem> problems;
    records::ReadOutcome outcome;
};

records::GameSinks Collect(ReadAll& into);

// Reads `bytes` with the reader of `format`.
ReadAll ReadAs(records::Format format, const std::string& bytes,
               const records::WthorNames& names = {});
// Reads a file as the command line does.
ReadAll ReadFile(const std::string& path);

// A file of tests/data.
std::string DataPath(const std::string& name);

// "F5D6C3…".
std::string MoveString(const records::GameRecord& game);

// How a file of games can come compressed.
enum class Packing { Gzip, Bzip2, Xz, Zip, Tar, TarGzip };

// The files (name, bytes) packed as `packing` packs them; a stream that is only compressed holds
// the first.
std::string Packed(Packing packing, const std::vector<std::pair<std::string, std::string>>& files);

// The problems as "game:line:column: message" lines, for a failing test to show.
std::string Describe(const std::vector<records::ReadProblem>& problems);

}  // namespace velmo::test

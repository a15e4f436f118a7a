#pragma once

#include <string>
#include <utility>
#include <vector>

#include "packed.h"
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

// The problems as "game:line:column: message" lines, for a failing test to show.
std::string Describe(const std::vector<records::ReadProblem>& problems);

}  // namespace velmo::test

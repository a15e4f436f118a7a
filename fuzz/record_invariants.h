#pragma once

#include <functional>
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

}  // namespace velmo::fuzz

#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "records/game_record.h"

namespace velmo::records {

// How many bytes from the start of an input DetectFormat wants to see (it copes with fewer).
inline constexpr std::size_t kDetectBytes = 4096;

// The format of an input, by its content alone (never by a file name): `head` is its first bytes
// (up to kDetectBytes), `size` its whole size when known. Nothing when no reader takes it, and
// then `why` (when given) says what the input is instead, where that can be told: UTF-16, SGF, a
// NUL byte and its place, text whose lines are mostly no games.
std::optional<Format> DetectFormat(std::string_view head, std::optional<std::uint64_t> size = {},
                                   std::string* why = nullptr);

// Where the readers hand over what they find, in the order of the input. Either may be empty.
// The game sink answers whether the reader is to go on: after a false the reader returns at once,
// reading and reporting nothing more.
struct GameSinks {
    std::function<bool(GameRecord&&)> game;
    std::function<void(ReadProblem&&)> problem;

    // Hands a game over; whether to go on (always, with no game sink).
    bool Take(GameRecord&& record) const { return !game || game(std::move(record)); }
};

// The names of a WTHOR database, by number, in UTF-8.
struct WthorNames {
    std::vector<std::string> players;
    std::vector<std::string> tournaments;
};

// The streaming readers: each reads its input once, in pieces, and hands each game over as soon
// as it is read, so memory does not grow with the input. A part that cannot be read is reported
// and the reader goes on with the next game wherever the format allows.
void ReadWthor(std::istream& in, const WthorNames& names, const GameSinks& sinks);
void ReadGgf(std::istream& in, const GameSinks& sinks);
void ReadMoveList(std::istream& in, const GameSinks& sinks);
void ReadText(std::istream& in, const GameSinks& sinks);
void ReadIsaac(std::istream& in, const GameSinks& sinks);
void ReadPgn(std::istream& in, const GameSinks& sinks);
void ReadCsv(std::istream& in, const GameSinks& sinks);

// A WTHOR name list (WTHOR.JOU: players, 20-byte records; WTHOR.TRN: tournaments, 26-byte
// records). Problems name `file`.
inline constexpr int kPlayerRecordSize = 20;
inline constexpr int kTournamentRecordSize = 26;
std::vector<std::string> ReadWthorNameList(std::istream& in, int recordSize,
                                           const std::string& file,
                                           const std::function<void(ReadProblem&&)>& problem);

// The name lists beside a .wtb file, found in any letter case; a missing list is reported and
// leaves its names empty.
WthorNames ReadWthorNamesBeside(const std::string& wtbPath,
                                const std::function<void(ReadProblem&&)>& problem);

// The reader of `format` on `in`; `names` is used by WTHOR only.
void ReadFormat(Format format, std::istream& in, const WthorNames& names, const GameSinks& sinks);

struct ReadOutcome {
    // False when the input could not be read at all: `error` says why, for the user.
    bool ok = false;
    std::string error;
    std::optional<Format> format;
    explicit operator bool() const { return ok; }
};

// What an input that is no regular file (a FIFO, a device, a pipe on standard input) may give
// before it is taken for one that never ends: far more than any archive of games holds.
inline constexpr std::uint64_t kStreamLimit = std::uint64_t{1} << 30;

// Reads every game of the file at `path` ("-" for standard input) in the format its content
// shows; for WTHOR the name lists beside it are read too. A compressed file (.gz, .bz2, .xz) is
// read as what it holds, a .zip or .tar member by member, its WTHOR name lists among them. An
// input that is no regular file is read up to `streamLimit` bytes, and a problem says so when it
// gave more.
ReadOutcome ReadGames(const std::string& path, const GameSinks& sinks,
                      std::uint64_t streamLimit = kStreamLimit);

}  // namespace velmo::records

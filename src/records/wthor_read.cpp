// WTHOR, the federation's database: a .wtb games file and its two name lists.
#include <filesystem>
#include <fstream>
#include <string>

#include "records/read_support.h"
#include "records/reader.h"
#include "records/wthor_bytes.h"
#include "text/code_page.h"

namespace velmo::records {

namespace {

using namespace detail;

// Numbers are u16, so a list cannot name more.
constexpr std::size_t kMaxNames = 65536;

// Both ends are zero-based and inclusive, so count must be at least 1. The first game, 68 bytes
// after the 16-byte header, reads "bytes 16 to 83".
std::string ByteRange(std::size_t first, std::size_t count) {
    return "bytes " + std::to_string(first) + " to " + std::to_string(first + count - 1);
}

// Returns a reference, so the empty fallback is static and outlives the call. An empty list takes
// the same path as a number past the end.
const std::string& NameOf(const std::vector<std::string>& list, unsigned number) {
    static const std::string none;
    return number < list.size() ? list[number] : none;
}

// The game record's fields; a problem when the record cannot be a game.
std::optional<std::string> ReadGameRecord(const std::string& bytes, const WthorNames& names,
                                          GameRecord& game, std::vector<std::string>& notes) {
    // Byte and U16 check no bounds: the caller must pass a whole record of kWthorGameSize bytes.
    // On a problem the game may be left partly filled, and ReadWthor drops it.
    const unsigned score = Byte(bytes, kGameScore);
    const unsigned theoretical = Byte(bytes, kGameTheoretical);
    if (score > 64) return "Black's score is " + std::to_string(score) + ", more than 64 discs";
    if (theoretical > 64)
        return "the theoretical score is " + std::to_string(theoretical) + ", more than 64 discs";
    // Only Black's discs are stored and White gets the rest of the 64, so 40 becomes 40 to 24,
    // even if squares were left empty.
    game.result = DiscCount{static_cast<int>(score), 64 - static_cast<int>(score)};
    game.theoreticalBlack = static_cast<int>(theoretical);
    bool ended = false;
    // The scan goes on after the first 0 to prove that the rest is 0 too. 56, 65, 0, 0… gives two
    // moves, while 56, 0, 65 is refused at move byte 3.
    for (std::size_t k = 0; k < kWthorMoveBytes; ++k) {
        const unsigned code = Byte(bytes, kGameMoves + k);
        if (code == 0) {
            ended = true;
            continue;
        }
        if (ended) return "move byte " + std::to_string(k + 1) + " follows the end of the moves";
        // 56 is row digit 5 and column digit 6, so F5; 19 and 20 name no square. Only the square
        // is checked here, not whether the move is legal.
        const Square square = SquareOfMoveByte(code);
        if (!square.IsSquare()) {
            return "move byte " + std::to_string(k + 1) + " holds " + std::to_string(code) +
                   ", not a square";
        }
        game.moves.push_back(square);
    }
    // The entries hold references into the game, so assigning field.name below fills event, black
    // and white directly. Both players are looked up in the same list.
    const struct {
        std::size_t offset;
        const std::vector<std::string>& list;
        std::string& name;
        const char* what;
        const char* file;
    } fields[] = {{kGameTournament, names.tournaments, game.event, "tournament", "WTHOR.TRN"},
                  {kGameBlack, names.players, game.black, "black player", "WTHOR.JOU"},
                  {kGameWhite, names.players, game.white, "white player", "WTHOR.JOU"}};
    for (const auto& field : fields) {
        const unsigned number = U16(bytes, field.offset);
        field.name = NameOf(field.list, number);
        // Without its list no number can be looked up; that was reported once already.
        if (number >= field.list.size() && !field.list.empty()) {
            notes.push_back(std::string("the ") + field.what + " number " + std::to_string(number) +
                            " is not in " + field.file + "; the name is left empty");
        }
    }
    return std::nullopt;
}

// Game 0 stands for the file as a whole. Pass refused as false when the games are still delivered
// despite the message.
void Report(const GameSinks& sinks, int game, std::string message, bool refused = true) {
    if (sinks.problem) sinks.problem(ReadProblem{game, 0, 0, std::move(message), {}, refused});
}

}  // namespace

void ReadWthor(std::istream& in, const WthorNames& names, const GameSinks& sinks) {
    std::string header;
    // ReadBytes shrinks the string to what it got, so header.size() is the length of a file that
    // is too short, 0 for an empty one.
    if (ReadBytes(in, header, kWthorHeaderSize) < kWthorHeaderSize) {
        Report(sinks, 0,
               "the file is " + std::to_string(header.size()) +
                   " bytes, shorter than the 16-byte WTHOR header");
        return;
    }
    // The declared count never steers the loop, which runs to the end of the stream; it is only
    // compared at the end.
    const std::uint32_t declared = U32(header, kHeaderGameCount);
    if (auto unsupported = UnsupportedWthorHeader(header)) {
        Report(sinks, 0, std::move(*unsupported));
        return;
    }
    const unsigned year = U16(header, kHeaderGamesYear);
    if (year < kFirstGamesYear || year > kLastGamesYear) {
        Report(sinks, 0,
               "the header names the year " + std::to_string(year) +
                   ", which no WTHOR games file holds: not a WTHOR games file");
        return;
    }
    const int depth = static_cast<int>(Byte(header, kHeaderDepth));
    std::string bytes;
    std::vector<std::string> notes;
    // Counts whole records, refused ones included, so that offsets and game numbers keep matching
    // positions in the file.
    std::uint64_t held = 0;
    while (true) {
        const std::size_t got = ReadBytes(in, bytes, kWthorGameSize);
        if (got == 0) break;
        // Taken before held goes up, so it is this record's start: for the third game held is 2,
        // and 16 + 2 × 68 = 152.
        const std::uint64_t offset = kWthorHeaderSize + held * kWthorGameSize;
        // Game numbers start at 1 and stay at INT32_MAX once an int can hold no more; held itself
        // goes on counting in 64 bits.
        const int index = held + 1 < static_cast<std::uint64_t>(INT32_MAX)
                              ? static_cast<int>(held + 1)
                              : INT32_MAX;
        // A cut record is not added to held, so a header that counted it also brings the count
        // message after the loop.
        if (got < kWthorGameSize) {
            Report(sinks, index,
                   "the file ends inside this game, after " + std::to_string(got) +
                       " of its 68 bytes (" + ByteRange(offset, got) + ")");
            break;
        }
        ++held;
        // A new record each round: moves are appended, and the last game was moved from or left
        // half filled.
        GameRecord game;
        game.index = index;
        game.date = std::to_string(year);
        game.year = static_cast<int>(year);
        game.theoreticalDepth = depth;
        notes.clear();
        if (auto problem = ReadGameRecord(bytes, names, game, notes)) {
            Report(sinks, index, *problem + " (" + ByteRange(offset, kWthorGameSize) + ")");
            continue;
        }
        for (std::string& note : notes) Report(sinks, index, std::move(note), false);
        // When the sink wants no more, the count check is skipped too, since held then covers only
        // part of the file.
        if (!sinks.Take(std::move(game))) return;
    }
    if (held != declared) {
        // Every whole record is read either way: a header left behind when games were added or
        // cut is the likely fault, and the games themselves are sound.
        Report(sinks, 0,
               "the header counts " + std::to_string(declared) + " games but the file holds " +
                   std::to_string(held) + (held > declared ? "; all of them are read" : ""),
               false);
    }
}

// A name's position in the result is its number in the game records, so a damaged or empty name
// still takes its place. When the file is cut short, the names before the cut are returned.
// NameList::Load refuses to extend a list on any problem reported here, even a wrong count.
std::vector<std::string> ReadWthorNameList(std::istream& in, int recordSize,
                                           const std::string& file,
                                           const std::function<void(ReadProblem&&)>& problem) {
    // A name list holds no games: its problems name the record in the message.
    const auto report = [&](int, std::string message) {
        if (problem) problem(ReadProblem{0, 0, 0, std::move(message), file, false});
    };
    std::vector<std::string> names;
    std::string bytes;
    if (ReadBytes(in, bytes, kWthorHeaderSize) < kWthorHeaderSize) {
        report(0, "the file is " + std::to_string(bytes.size()) +
                      " bytes, shorter than the 16-byte header");
        return names;
    }
    const unsigned declared = U16(bytes, kHeaderNameCount);
    const auto size = static_cast<std::size_t>(recordSize);
    while (true) {
        const std::size_t got = ReadBytes(in, bytes, size);
        if (got == 0) break;
        const std::size_t number = names.size();
        const std::size_t offset = kWthorHeaderSize + number * size;
        if (got < size) {
            report(static_cast<int>(number), "the file ends inside name " + std::to_string(number) +
                                                 ", after " + std::to_string(got) + " of its " +
                                                 std::to_string(size) + " bytes (" +
                                                 ByteRange(offset, got) + ")");
            break;
        }
        // Tested after the read, so exactly 65536 names, numbers 0 to 65535, pass without this
        // message; it takes one more whole record to bring it.
        if (number == kMaxNames) {
            report(static_cast<int>(number), "more than 65536 names; the rest is not read");
            break;
        }
        const std::size_t end = bytes.find('\0');
        if (end == std::string::npos) {
            report(static_cast<int>(number),
                   "name " + std::to_string(number) + " does not end with a NUL byte; its " +
                       std::to_string(size) + " bytes are taken as the name (" +
                       ByteRange(offset, size) + ")");
        }
        // Bytes after the first NUL are ignored. Without a NUL, end is npos and substr takes the
        // whole record.
        names.push_back(CleanField(FromLatin1(std::string_view(bytes).substr(0, end))));
    }
    if (names.size() != declared) {
        report(0, "the header counts " + std::to_string(declared) + " names but the file holds " +
                      std::to_string(names.size()) +
                      (names.size() > declared ? "; all of them are read" : ""));
    }
    return names;
}

}  // namespace velmo::records

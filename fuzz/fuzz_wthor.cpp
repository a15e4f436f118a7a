// WTHOR with its name lists. The input is two 16-bit little-endian lengths, the WTHOR.JOU and
// WTHOR.TRN bytes of those lengths, then the games file. What is read is written to a folder of
// its own (the lists created beside it) and read again from there.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "invariants.h"
#include "record_invariants.h"
#include "records/writer.h"
#include "text/code_page.h"

using namespace velmo;

namespace {

// What a list keeps of a name: its first bytes in Latin-1, without blanks at the end.
std::string Kept(const std::string& name, std::size_t bytes) {
    // The cut comes first and the blanks go last, so a blank that the cut leaves at the end is
    // dropped too. With 19 bytes, 18 letters followed by " Jr" keep the 18 letters alone.
    std::string kept = ToLatin1(name).bytes.substr(0, bytes);
    // Without a zero byte find gives npos, and substr then keeps the whole text.
    kept = kept.substr(0, kept.find('\0'));
    while (!kept.empty() && kept.back() == ' ') kept.pop_back();
    return FromLatin1(kept);
}

// Here records is the games file's size divided by 68, header included, and one more is allowed
// for a record cut short. A file of 94 bytes gives 1, so a problem may name game 0, 1 or 2.
void CheckWthorProblems(const fuzz::ReadResult& read, std::size_t records) {
    for (const records::ReadProblem& problem : read.problems) {
        fuzz::Require(!problem.message.empty(), "a problem says what is wrong");
        fuzz::Require(problem.line == 0 && problem.column == 0, "a binary input has no lines");
        if (problem.file.empty()) {
            fuzz::Require(
                problem.game >= 0 && static_cast<std::size_t>(problem.game) <= records + 1,
                "a problem names its game, or 0 for the whole file");
        } else {
            fuzz::Require(problem.game == 0, "a name list holds no games");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    const std::string input(reinterpret_cast<const char*>(data), size);
    // Each char goes through unsigned char first, since a signed one from 0x80 up would spread its
    // sign over the high bits. The bytes 0x2C 0x01 give 44 + 256 = 300.
    const std::size_t jouLength = static_cast<unsigned char>(input[0]) |
                                  static_cast<std::size_t>(static_cast<unsigned char>(input[1]))
                                      << 8;
    const std::size_t trnLength = static_cast<unsigned char>(input[2]) |
                                  static_cast<std::size_t>(static_cast<unsigned char>(input[3]))
                                      << 8;
    std::string rest = input.substr(4);
    const std::string jou = rest.substr(0, jouLength);
    // Skip what was really taken, not the stated length: a length of 300 with 10 bytes left takes
    // 10, and substr from 300 would throw.
    rest = rest.substr(jou.size());
    const std::string trn = rest.substr(0, trnLength);
    const std::string wtb = rest.substr(trn.size());

    // Declared outside the reading so that both lists are filled before the games that look their
    // names up; all three readers report to the same problem sink.
    records::WthorNames names;
    fuzz::ReadResult first = fuzz::ReadWith([&](const records::GameSinks& sinks) {
        std::istringstream players(jou);
        names.players = records::ReadWthorNameList(players, records::kPlayerRecordSize, "WTHOR.JOU",
                                                   sinks.problem);
        std::istringstream tournaments(trn);
        names.tournaments = records::ReadWthorNameList(tournaments, records::kTournamentRecordSize,
                                                       "WTHOR.TRN", sinks.problem);
        std::istringstream games(wtb);
        records::ReadWthor(games, names, sinks);
    });
    CheckWthorProblems(first, wtb.size() / 68);
    fuzz::CheckAccepted(first);
    for (const records::GameRecord& game : first.games) {
        fuzz::Require(game.moves.size() <= 60, "a WTHOR game holds 60 moves at most");
        // The result is tested before it is dereferenced, so a game without one fails the check
        // itself.
        fuzz::Require(game.result && game.result->black + game.result->white == 64,
                      "a WTHOR game has its score");
    }

    // The folder is static and serves every input of the process, so the files of the input before
    // must go first, or its name lists would mix with this one's. Removing a file that isn't there
    // is no error.
    static const fuzz::Folder written("wthor");
    const std::filesystem::path& folder = written.path();
    for (const char* file : {"games.wtb", "WTHOR.JOU", "WTHOR.TRN"})
        std::filesystem::remove(folder / file);
    const records::WriteReport report =
        records::WriteWthor(first.games, (folder / "games.wtb").string());
    fuzz::Require(report.ok, "what was read can be written: " + report.reason);
    fuzz::ReadResult again;
    // The lambda is called on the spot to build the sinks; they hold references to again, which
    // outlives the call.
    const records::ReadOutcome outcome = records::ReadGames((folder / "games.wtb").string(), [&] {
        return records::GameSinks{
            [&](records::GameRecord&& game) {
                again.games.push_back(std::move(game));
                return true;
            },
            [&](records::ReadProblem&& problem) { again.problems.push_back(std::move(problem)); }};
    }());
    fuzz::Require(outcome.ok && outcome.format == records::Format::Wthor,
                  "a written games file is WTHOR");
    fuzz::Require(again.problems.empty(), "what was written reads back without a problem");
    // The loop below uses one index for both lists, so the counts have to agree before it runs.
    fuzz::Require(again.games.size() == first.games.size(), "every game written reads back");
    for (std::size_t i = 0; i < first.games.size(); ++i) {
        const records::GameRecord& a = first.games[i];
        const records::GameRecord& b = again.games[i];
        fuzz::Require(a.moves == b.moves && a.result == b.result,
                      "a game reads back with its moves and score");
        fuzz::Require(
            a.theoreticalBlack == b.theoreticalBlack && a.theoreticalDepth == b.theoreticalDepth,
            "a game reads back with its theoretical score");
        // Only the first reading's names are cut, because the second's already come from the
        // written lists.
        fuzz::Require(Kept(a.black, 19) == b.black && Kept(a.white, 19) == b.white &&
                          Kept(a.event, 25) == b.event,
                      "a game reads back with its names as the lists hold them");
        // A date under four characters, such as an empty one, is not compared.
        if (a.date.size() >= 4) fuzz::Require(a.date == b.date, "a game reads back with its year");
    }
    return 0;
}

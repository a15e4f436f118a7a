/*
 * Gathers what a record reader hands over and holds it to rules that do not depend on the format.
 * Problems and games are tested one by one, and a second reading of written bytes is compared with
 * the first, game by game and in order. Games are also replayed, so the rules of play serve as a
 * check on the reader. Folder gives file-based runs a directory whose files can be copied into a
 * map and put back between attempts.
 */
#include "record_invariants.h"

#include <unistd.h>

#include <fstream>
#include <iterator>

#include "invariants.h"
#include "rules/replay.h"

namespace velmo::fuzz {

// Both sinks refer to the local `result`, so `reader` must be done calling them when it returns.
ReadResult ReadWith(const std::function<void(const records::GameSinks&)>& reader) {
    ReadResult result;
    reader(
        {[&](records::GameRecord&& game) {
             result.games.push_back(std::move(game));
             return true;
         },
         [&](records::ReadProblem&& problem) { result.problems.push_back(std::move(problem)); }});
    return result;
}

void CheckProblemsWithLines(const ReadResult& read) {
    for (const records::ReadProblem& problem : read.problems) {
        Require(!problem.message.empty(), "a problem says what is wrong");
        Require(problem.line >= 1 && problem.column >= 1, "a problem names its line and column");
        Require(problem.game >= 1, "a problem names its game");
    }
}

void CheckAccepted(const ReadResult& read) {
    // Starting from 0 makes the first index at least 1. Gaps are allowed but repeats are not: 1, 3
    // passes and 2, 2 stops the run.
    int lastIndex = 0;
    for (const records::GameRecord& game : read.games) {
        Require(game.index > lastIndex, "games come in the order of the file");
        lastIndex = game.index;
        for (const Square square : game.moves) Require(square.IsSquare(), "every move is a square");
        if (game.result) {
            // The sum may be under 64, as a game can end with empty squares: 40 to 20 passes, 40
            // to 25 does not.
            Require(game.result->black >= 0 && game.result->white >= 0 &&
                        game.result->black + game.result->white <= 64,
                    "a result is a count of discs");
        }
        const Replay replay = ReplayMoves(game.moves);
        // A list longer than kMaxMove is no error here; the replay is only held to that bound.
        const std::size_t replayed = game.moves.size() < kMaxMove ? game.moves.size() : kMaxMove;
        Require(replay.movesPlayed >= 0 && static_cast<std::size_t>(replay.movesPlayed) <= replayed,
                "the replay plays at most the moves given");
        // Four discs stand at the start, and turning discs moves them between the two counts
        // without changing the sum: 10 moves give 14.
        Require(replay.discs.black + replay.discs.white == 4 + replay.movesPlayed,
                "every move the replay plays adds one disc");
    }
}

void CheckSameGames(const ReadResult& first, const ReadResult& again,
                    const std::function<std::string(const std::string&)>& name) {
    Require(again.problems.empty(), "what a writer wrote reads back without a problem");
    // The loop below indexes both lists with one counter, so the sizes must agree first.
    Require(again.games.size() == first.games.size(), "every game written reads back");
    // An empty `name` compares names as they are. Only the first reading goes through it, since
    // the second has already been through the format.
    const auto kept = [&](const std::string& text) { return name ? name(text) : text; };
    for (std::size_t i = 0; i < first.games.size(); ++i) {
        const records::GameRecord& a = first.games[i];
        const records::GameRecord& b = again.games[i];
        Require(a.moves == b.moves, "a game reads back with its moves");
        Require(kept(a.black) == b.black && kept(a.white) == b.white && kept(a.event) == b.event,
                "a game reads back with its names");
        Require(a.result == b.result, "a game reads back with its result");
        const Replay ra = ReplayMoves(a.moves);
        const Replay rb = ReplayMoves(b.moves);
        Require(ra.board == rb.board && ra.movesPlayed == rb.movesPlayed,
                "a game read back replays as it did");
    }
}

// Only LF is replaced. A CR already in `bytes` stays, so the input should have plain LF ends.
std::string WithLineEnds(const std::string& bytes, const char* end) {
    std::string out;
    for (char c : bytes) {
        if (c == '\n') {
            out += end;
        } else {
            out += c;
        }
    }
    return out;
}

Folder::Folder(const std::string& tag) {
    std::error_code error;
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", error)
                                           ? std::filesystem::path("/dev/shm")
                                           : std::filesystem::temp_directory_path();
    std::string pattern = (base / ("velmo-fuzz-" + tag + "-XXXXXX")).string();
    // mkdtemp makes the folder and writes its unique name over the X's, so `pattern` holds the
    // real path afterwards.
    Require(mkdtemp(pattern.data()) != nullptr, "a folder to write in");
    path_ = pattern;
}

Folder::~Folder() {
    // The overload with an error code keeps a failed removal from throwing out of the destructor.
    std::error_code error;
    std::filesystem::remove_all(path_, error);
}

FolderBytes Folder::Snapshot() const {
    FolderBytes files;
    for (const auto& entry : std::filesystem::directory_iterator(path_)) {
        std::ifstream in(entry.path(), std::ios::binary);
        files[entry.path().filename().string()] = {std::istreambuf_iterator<char>(in), {}};
    }
    return files;
}

void Folder::Restore(const FolderBytes& files) const {
    // Removing the whole folder first drops files that `files` does not name.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
    for (const auto& [name, bytes] : files) std::ofstream(path_ / name, std::ios::binary) << bytes;
}

}  // namespace velmo::fuzz

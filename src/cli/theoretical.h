#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "cli/progress.h"
#include "cli/solved_cache.h"
#include "records/game_record.h"

namespace CLI {
class App;
}

namespace velmo::cli {

// The empty squares a WTHOR file's theoretical scores are worked out from, as the federation
// writes its files.
inline constexpr int kDefaultDepth = 24;

// How theoretical scores are worked out, for `convert --to wthor` and `check --theoretical`.
struct TheoreticalOptions {
    // convert: whether to solve at all. Callers in code that only change a file's format leave
    // it off; the command line turns it on unless told not to.
    bool solve = false;
    // convert: the empty squares to solve at; 0 for the depth of the first game read from a WTHOR
    // file (1 or more), or kDefaultDepth.
    int depth = 0;
    // convert: solve the games of a WTHOR input again instead of keeping their scores.
    bool resolve = false;
    // Search threads; 0 for every core.
    int jobs = 0;
    // The transposition table of each search thread, in MB.
    int tableMegabytes = 64;
    // Keep solved positions in the user's cache file (and beside a workbook read).
    bool cache = true;
    // The user's cache file; empty for UserCacheFile().
    std::string cacheFile;
};

// Where a game's theoretical score came from.
enum class ScoreSource : std::uint8_t {
    Kept,      // the input's own, at the same depth
    Solved,    // solved in this run
    Cache,     // solved by an earlier run
    Repeated,  // the same position as an earlier game of this run
    Real,      // the game does not reach the depth: its real score
};

struct TheoreticalScore {
    int depth = 0;
    // Black's discs with perfect play from the position at `depth` empties.
    int black = 0;
    ScoreSource source = ScoreSource::Real;
    // For a real score: why the game does not reach the depth ("the game ends with 30 empty
    // squares", "move 23 D3 cannot be played").
    std::string why;
    // A move before the depth cannot be played.
    bool unplayable = false;
};

struct TheoreticalCounts {
    std::uint64_t games = 0;
    std::uint64_t kept = 0;
    std::uint64_t solved = 0;
    std::uint64_t cached = 0;
    std::uint64_t repeated = 0;
    std::uint64_t real = 0;
};

// Adds the search's options to a command: --jobs, --table-mb and --no-cache, each help text
// starting with `scope`. Call Apply once the command line is parsed.
struct SearchOptions {
    void Add(CLI::App& command, TheoreticalOptions& options, const std::string& scope);
    void Apply(TheoreticalOptions& options) const { options.cache = !noCache; }
    // The options' names, for a command that refuses them where they mean nothing.
    static constexpr const char* kNames[] = {"--jobs", "--table-mb", "--no-cache"};

    bool noCache = false;
};

// Why the search tables asked for cannot be had: every thread's table together passing the
// machine's memory, which would end in the system killing the run rather than in a message.
// Empty when they fit.
std::string TableMemoryProblem(const TheoreticalOptions& options);

// The caches a run reads and extends: the user's (`options.cacheFile`, or UserCacheFile()), and
// one beside each workbook among the inputs, which goes with the workbook when it is copied.
// Null when `options.cache` is off.
std::unique_ptr<SolvedCache> OpenSolvedCache(const TheoreticalOptions& options,
                                             const std::vector<std::string>& inputs);

// The cache's notes, each a line starting "note: ".
void PrintCacheNotes(SolvedCache* cache, std::ostream& err);

// The score the game's file records (or its replay reaches, empties to the winner), which
// stands as its theoretical score when it does not reach the depth.
int RealBlackScore(const records::GameRecord& game);

// Works out theoretical scores on several threads ahead of a consumer that takes the games in
// their order: games wait in a bounded queue, so memory does not grow with the input, and a
// position met twice (in this run, or in the cache) is solved once.
class TheoreticalQueue {
public:
    // Takes a game with its score; false stops everything.
    using Deliver = std::function<bool(records::GameRecord&&, const TheoreticalScore&)>;

    // `progress` may be null; `cache` too.
    TheoreticalQueue(const TheoreticalOptions& options, SolvedCache* cache, Progress* progress);
    TheoreticalQueue(const TheoreticalQueue&) = delete;
    TheoreticalQueue& operator=(const TheoreticalQueue&) = delete;
    // Stops the searches still running and waits for the threads.
    ~TheoreticalQueue();

    // Queues a game whose theoretical score is wanted at `depth` empties; `keep` takes the
    // game's own score when it has one at that depth. Games before it may be handed over
    // meanwhile, and this waits while the queue is full. False once a Deliver said stop or a
    // search failed (see Failure()).
    bool Add(records::GameRecord&& game, int depth, bool keep, Deliver deliver);
    // Queues a step that needs no search, run in its place among the games.
    bool AddStep(std::function<bool()> step);
    // Waits for every game queued and hands them over. False as Add.
    bool Finish();

    // Why a search failed (memory ran out); empty otherwise.
    const std::string& Failure() const { return failure_; }
    TheoreticalCounts Counts() const;

private:
    struct Job;
    struct Item;

    bool Push(Item&& item);
    // Hands over the items at the front that are ready; with `wait`, waits for the front one.
    bool Drain(bool wait, std::unique_lock<std::mutex>& lock);
    void Work();
    void StartWorker();

    TheoreticalOptions options_;
    SolvedCache* cache_;
    Progress* progress_;
    std::size_t capacity_;
    int threads_;

    mutable std::mutex mutex_;
    std::condition_variable workReady_;
    std::condition_variable jobDone_;
    std::deque<Item> items_;
    std::deque<std::shared_ptr<Job>> work_;
    std::unordered_map<SolvedKey, std::shared_ptr<Job>, SolvedKeyHash> positions_;
    std::vector<std::thread> workers_;
    std::atomic<bool> cancel_{false};
    bool stopping_ = false;
    bool stopped_ = false;
    std::string failure_;
    TheoreticalCounts counts_;
    std::uint64_t searching_ = 0;
};

}  // namespace velmo::cli

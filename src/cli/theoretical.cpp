/*
 * Gives each game a theoretical score and delivers the games in the order they were added, while
 * worker threads solve positions out of order. Add takes a score from the game, from a position
 * already queued or from the cache where it can, and otherwise queues a Job for Work. Push and
 * Drain run on the caller's thread and deliver from the front of the queue as soon as the front
 * item is ready. The queues, counts and job results are shared under one mutex, with one condition
 * variable waking workers and another waking the caller. Finish must be called to deliver what is
 * still waiting, since the destructor drops it.
 */
#include "cli/theoretical.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <new>
#include <system_error>

#include "cli/inputs.h"
#include "cli/solve_command.h"
#include "rules/replay.h"
#include "solve/game_position.h"
#include "solve/solver.h"

namespace velmo::cli {

// A position to solve; the games that reach it share it.
struct TheoreticalQueue::Job {
    Position position;
    SolvedKey key;
    // Set under the queue's mutex together with `failed` and `score`, which mean nothing before it
    // is true.
    bool done = false;
    bool failed = false;
    // For the side to move.
    int score = 0;
};

// Holds either a game with its `deliver` or a bare `step`; an empty `step` is what marks a game.
// The job is set when the score has to come from a search.
struct TheoreticalQueue::Item {
    records::GameRecord game;
    TheoreticalScore score;
    std::shared_ptr<Job> job;
    Deliver deliver;
    std::function<bool()> step;

    bool Ready() const { return !job || job->done; }
};

namespace {

// Turns a disc difference for the side to move into Black's discs out of 64: 12 with White to move
// is -12 for Black, and (64 - 12) / 2 gives 26.
int BlackDiscs(Side toMove, int score) {
    const int black = toMove == Side::Black ? score : -score;
    return (64 + black) / 2;
}

}  // namespace

// The parser keeps references to `options` and to this object's flag, so both must live until
// parsing is over.
void SearchOptions::Add(CLI::App& command, TheoreticalOptions& options, const std::string& scope) {
    command.add_option("--jobs", options.jobs, scope + "search threads (0: every core)")
        ->check(CLI::Range(0, 1024));
    command
        .add_option("--table-mb", options.tableMegabytes,
                    scope + "the transposition table of each search thread, in MB")
        ->check(CLI::Range(1, 65536));
    command.add_flag("--no-cache", noCache,
                     scope + "neither read nor keep the positions solved by other runs");
}

// An empty text means no objection, also when the system does not tell its memory. Each thread has
// its own table, so 8 threads at 64 MB ask for 512 MB. The sum is done in 64 bits to hold large
// values of both options.
std::string TableMemoryProblem(const TheoreticalOptions& options) {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0) return {};
    const auto machine = static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
    const auto threads = static_cast<std::uint64_t>(std::max(1, SearchThreads(options.jobs)));
    const std::uint64_t asked =
        threads * (static_cast<std::uint64_t>(std::max(1, options.tableMegabytes)) << 20);
    if (asked <= machine) return {};
    const auto megabytes = [](std::uint64_t bytes) { return std::to_string(bytes >> 20) + " MB"; };
    return "--table-mb " + std::to_string(options.tableMegabytes) + " on " +
           std::to_string(threads) + (threads == 1 ? " thread" : " threads") + " asks for " +
           megabytes(asked) + ", more than the " + megabytes(machine) + " of this machine";
}

// A null pointer stands for no cache, and the queue and PrintCacheNotes both accept it.
std::unique_ptr<SolvedCache> OpenSolvedCache(const TheoreticalOptions& options,
                                             const std::vector<std::string>& inputs) {
    if (!options.cache) return nullptr;
    std::vector<std::string> files;
    files.push_back(options.cacheFile.empty() ? UserCacheFile() : options.cacheFile);
    for (const std::string& input : inputs) {
        if (IsWorkbookFile(input)) files.push_back(WorkbookCacheFile(input));
    }
    return std::make_unique<SolvedCache>(files);
}

void PrintCacheNotes(SolvedCache* cache, std::ostream& err) {
    if (cache == nullptr) return;
    for (const std::string& note : cache->TakeNotes()) err << "note: " << note << '\n';
}

// The recorded result goes first; without one the moves are replayed and the empty squares counted
// in by ScoreWithEmpties.
int RealBlackScore(const records::GameRecord& game) {
    return game.result ? game.result->black : ScoreWithEmpties(ReplayMoves(game.moves).discs).black;
}

TheoreticalQueue::TheoreticalQueue(const TheoreticalOptions& options, SolvedCache* cache,
                                   Progress* progress)
    : options_(options),
      cache_(cache),
      progress_(progress),
      threads_(std::max(1, SearchThreads(options.jobs))) {
    // Enough games ahead of the one written next for every thread to have work while a long
    // search holds the front.
    capacity_ = std::max<std::size_t>(32, 8 * static_cast<std::size_t>(threads_));
}

// Both flags are set under the mutex so that a worker about to wait cannot miss them. `cancel_`
// reaches the searches now running, and positions still queued are not started; the threads must
// be joined before the members they use go away.
TheoreticalQueue::~TheoreticalQueue() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        cancel_ = true;
    }
    workReady_.notify_all();
    for (std::thread& worker : workers_) worker.join();
    if (progress_ != nullptr) progress_->Done();
}

bool TheoreticalQueue::Add(records::GameRecord&& game, int depth, bool keep, Deliver deliver) {
    Item item;
    item.deliver = std::move(deliver);
    item.score.depth = depth;
    // The game's own score serves only for exactly the depth asked for, and a negative one counts
    // as absent.
    if (keep && game.theoreticalDepth == depth && game.theoreticalBlack >= 0) {
        item.score.black = game.theoreticalBlack;
        item.score.source = ScoreSource::Kept;
    } else {
        solve::PositionAt at = solve::PositionAtEmpties(game.moves, depth);
        if (!at.position) {
            item.score.black = RealBlackScore(game);
            item.score.source = ScoreSource::Real;
            // This depends on the wording of the reason given by PositionAtEmpties; a change of
            // that text must be made here too.
            item.score.unplayable = at.why.find("cannot be played") != std::string::npos;
            item.score.why = std::move(at.why);
        } else {
            const SolvedKey key = SolvedKey::Of(*at.position);
            // The lock covers the lookup and the insertion together, so a position gets one job
            // however many games reach it. Finished jobs stay in `positions_`, and later games
            // reuse their scores.
            const std::lock_guard<std::mutex> lock(mutex_);
            if (const auto seen = positions_.find(key); seen != positions_.end()) {
                item.job = seen->second;
                item.score.source = ScoreSource::Repeated;
            } else if (const std::optional<int> known =
                           cache_ != nullptr ? cache_->Find(key) : std::nullopt) {
                item.score.black = BlackDiscs(key.toMove, *known);
                item.score.source = ScoreSource::Cache;
            } else {
                auto job = std::make_shared<Job>();
                job->position = *at.position;
                job->key = key;
                positions_.emplace(key, job);
                work_.push_back(job);
                item.job = std::move(job);
                item.score.source = ScoreSource::Solved;
                // Comes after the job is queued, because StartWorker compares the number of
                // threads with the work waiting.
                StartWorker();
                workReady_.notify_one();
            }
        }
    }
    // Moved last, since the steps above still read the game's moves and score.
    item.game = std::move(game);
    return Push(std::move(item));
}

// A step waits its turn among the games, so it runs after the deliveries added before it and
// before those added later. It is not counted as a game.
bool TheoreticalQueue::AddStep(std::function<bool()> step) {
    Item item;
    item.step = std::move(step);
    return Push(std::move(item));
}

// Needs the mutex held. With two threads searching and one position waiting, 2 is less than 1 + 2
// and a third starts; with one of the two idle, none does.
void TheoreticalQueue::StartWorker() {
    // One thread a position waiting, up to the threads asked for: each holds a table of its own.
    if (workers_.size() >= static_cast<std::size_t>(threads_) ||
        workers_.size() >= work_.size() + searching_) {
        return;
    }
    try {
        workers_.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
        // With one thread at least the work gets done, only slower.
        if (workers_.empty() && failure_.empty()) failure_ = "cannot start a search thread";
    }
}

// First delivers whatever is ready without waiting, then blocks while the queue is at capacity,
// which bounds the games held in memory. Once stopped, it refuses everything.
bool TheoreticalQueue::Push(Item&& item) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (stopped_) return false;
    if (item.step == nullptr) ++counts_.games;
    items_.push_back(std::move(item));
    if (!Drain(false, lock)) return false;
    while (items_.size() >= capacity_) {
        if (!Drain(true, lock)) return false;
    }
    return true;
}

// Called and left with the lock held, though it is released during a delivery. With `wait` it
// blocks until at least one item has been delivered, then returns at the next one that is not
// ready; without it, it never waits for a search.
bool TheoreticalQueue::Drain(bool wait, std::unique_lock<std::mutex>& lock) {
    bool delivered = false;
    while (!items_.empty()) {
        if (!failure_.empty()) {
            stopped_ = true;
            return false;
        }
        if (!items_.front().Ready()) {
            if (!wait || delivered) break;
            if (progress_ != nullptr) {
                progress_->Solving(counts_.games, counts_.solved, positions_.size());
            }
            // The time limit lets the progress be refreshed while a long search runs, and the loop
            // then looks at `failure_` again.
            jobDone_.wait_for(lock, std::chrono::milliseconds(200));
            continue;
        }
        Item item = std::move(items_.front());
        items_.pop_front();
        if (item.job && item.job->failed) {
            if (failure_.empty()) failure_ = "a search stopped before its end";
            stopped_ = true;
            return false;
        }
        if (item.job) item.score.black = BlackDiscs(item.job->key.toMove, item.job->score);
        if (item.step == nullptr) {
            switch (item.score.source) {
                case ScoreSource::Kept:
                    ++counts_.kept;
                    break;
                // Nothing is added here because the worker counted the position when its search
                // ended.
                case ScoreSource::Solved:
                    break;
                case ScoreSource::Cache:
                    ++counts_.cached;
                    break;
                case ScoreSource::Repeated:
                    ++counts_.repeated;
                    break;
                case ScoreSource::Real:
                    ++counts_.real;
                    break;
            }
        }
        // Released so that workers can store results during a slow delivery, and so that the
        // callback can call Counts without a deadlock. The item has already left the queue.
        lock.unlock();
        const bool go = item.step ? item.step() : item.deliver(std::move(item.game), item.score);
        lock.lock();
        delivered = true;
        // A callback that returns false ends the whole run: running searches are cancelled and
        // later calls return false.
        if (!go) {
            stopped_ = true;
            cancel_ = true;
            return false;
        }
        if (progress_ != nullptr) {
            progress_->Solving(counts_.games, counts_.solved, positions_.size());
        }
    }
    return true;
}

bool TheoreticalQueue::Finish() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (stopped_) return false;
    // Drain may return with items left after one delivery, hence the loop.
    while (!items_.empty()) {
        if (!Drain(true, lock)) return false;
    }
    return failure_.empty();
}

TheoreticalCounts TheoreticalQueue::Counts() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return counts_;
}

void TheoreticalQueue::Work() {
    std::unique_ptr<solve::Solver> solver;
    while (true) {
        std::shared_ptr<Job> job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            workReady_.wait(lock, [this] { return stopping_ || !work_.empty(); });
            if (stopping_) return;
            job = std::move(work_.front());
            work_.pop_front();
            // Raised under the same lock that takes the job out, so StartWorker never sees the job
            // as neither waiting nor running.
            ++searching_;
        }
        solve::Solution solution;
        std::string error;
        try {
            // The solver is made at the first job and kept for the thread's later ones. Its
            // creation is inside the try block, so a table too large for memory becomes a message
            // instead of ending the program.
            if (!solver) {
                solver = std::make_unique<solve::Solver>(
                    static_cast<std::size_t>(options_.tableMegabytes) << 20);
            }
            solve::Limits limits;
            limits.cancel = &cancel_;
            solution = solver->Solve(job->position, limits);
        } catch (const std::bad_alloc&) {
            error = "not enough memory for a search table of " +
                    std::to_string(options_.tableMegabytes) + " MB (see --table-mb)";
        }
        // An unfinished search is not stored. The call is made outside the queue's mutex because
        // it writes files and may wait for another process's lock.
        if (solution.complete && cache_ != nullptr) cache_->Add(job->key, solution.score);
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            --searching_;
            // Set for a failed search too; otherwise Drain would wait for it without end.
            job->done = true;
            job->failed = !solution.complete;
            job->score = solution.score;
            if (solution.complete) ++counts_.solved;
            if (!error.empty() && failure_.empty()) failure_ = error;
        }
        jobDone_.notify_all();
    }
}

}  // namespace velmo::cli

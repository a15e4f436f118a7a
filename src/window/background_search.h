#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace velmo {

// A search that runs away from the window's thread, of which only the latest matters: each
// Start is a new generation, cancels the one under way and replaces one still waiting. A result
// is handed on only while its generation is the latest, and the window checks that once more
// when it comes to show it, since a newer search may have started meanwhile.
//
// One worker thread, started with the first search and joined by the destructor, runs the
// searches one after the other. The work reads nothing the window keeps: it gets its own copies
// and the cancel flag, which it reads now and then and then returns soon.
template <typename Result>
class BackgroundSearch {
public:
    using Generation = std::uint64_t;
    using Work = std::function<Result(const std::atomic<bool>& cancelled)>;
    // Called on the worker thread; it passes the result on to the window's thread (a queued
    // call) and returns at once.
    using Ready = std::function<void(Generation, Result)>;

    explicit BackgroundSearch(Ready ready) : ready_(std::move(ready)) {}

    ~BackgroundSearch() {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
            pending_.reset();
            cancelled_.store(true);
        }
        wake_.notify_one();
        if (worker_.joinable()) worker_.join();
    }

    BackgroundSearch(const BackgroundSearch&) = delete;
    BackgroundSearch& operator=(const BackgroundSearch&) = delete;

    // Queues `work` as the latest search and returns its generation.
    Generation Start(Work work) {
        Generation generation = 0;
        {
            const std::lock_guard lock(mutex_);
            generation = ++latest_;
            pending_.emplace(generation, std::move(work));
            cancelled_.store(true);
            if (!worker_.joinable()) worker_ = std::thread([this] { Loop(); });
        }
        wake_.notify_one();
        return generation;
    }

    // Nothing started so far is wanted any more.
    void Cancel() {
        const std::lock_guard lock(mutex_);
        ++latest_;
        pending_.reset();
        cancelled_.store(true);
    }

    // Whether `generation` is the latest search, so that its result is still wanted.
    bool IsCurrent(Generation generation) const {
        const std::lock_guard lock(mutex_);
        return generation == latest_;
    }

private:
    void Loop() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stopping_ || pending_.has_value(); });
            if (stopping_) return;
            auto [generation, work] = std::move(*pending_);
            pending_.reset();
            // Cleared while the lock is held: a Start after this point cancels this search.
            cancelled_.store(false);
            lock.unlock();
            Result result = work(cancelled_);
            lock.lock();
            if (stopping_) return;
            if (generation != latest_) continue;
            lock.unlock();
            ready_(generation, std::move(result));
            lock.lock();
        }
    }

    const Ready ready_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    // Guarded by the mutex.
    std::optional<std::pair<Generation, Work>> pending_;
    Generation latest_ = 0;
    bool stopping_ = false;
    // Set under the mutex; read by the work without it.
    std::atomic<bool> cancelled_{false};
    std::thread worker_;
};

}  // namespace velmo

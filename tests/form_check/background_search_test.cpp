#include "window/background_search.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "repair/repair.h"
#include "sheets.h"
#include "slip_injection.h"

namespace velmo {
namespace {

using Search = BackgroundSearch<std::string>;

// What the worker handed on, in order, and a wait for it.
struct Handed {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::pair<Search::Generation, std::string>> results;

    Search::Ready Ready() {
        return [this](Search::Generation generation, std::string result) {
            {
                const std::lock_guard lock(mutex);
                results.emplace_back(generation, std::move(result));
            }
            changed.notify_all();
        };
    }

    // Waits until `count` results came; false if they did not within a minute.
    bool WaitFor(std::size_t count) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::minutes(1),
                                [&] { return results.size() >= count; });
    }
};

// A gate the test opens: work that waits at it runs until the test says so.
struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;
    int waiting = 0;

    void Pass() {
        std::unique_lock lock(mutex);
        ++waiting;
        changed.notify_all();
        changed.wait(lock, [&] { return open; });
    }
    void WaitUntilWaiting(int count) {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return waiting >= count; });
    }
    void Open() {
        {
            const std::lock_guard lock(mutex);
            open = true;
        }
        changed.notify_all();
    }
};

// Work that runs until it is cancelled, then says whether it was.
std::string UntilCancelled(const std::atomic<bool>& cancelled) {
    while (!cancelled.load()) std::this_thread::yield();
    return "cancelled";
}

TEST(BackgroundSearch, OnlyTheLatestSearchIsHandedOn) {
    Handed handed;
    Gate gate;
    Search::Generation second = 0;
    {
        Search search(handed.Ready());
        // The first search is under way and ignores the cancel; the second waits behind it, and
        // a third replaces the second before it ever starts.
        const Search::Generation first = search.Start([&](const std::atomic<bool>&) {
            gate.Pass();
            return std::string("first");
        });
        gate.WaitUntilWaiting(1);
        std::atomic<int> ranSecond{0};
        search.Start([&](const std::atomic<bool>&) {
            ++ranSecond;
            return std::string("second");
        });
        second = search.Start([](const std::atomic<bool>&) { return std::string("third"); });
        EXPECT_FALSE(search.IsCurrent(first));
        EXPECT_TRUE(search.IsCurrent(second));
        gate.Open();
        ASSERT_TRUE(handed.WaitFor(1));
        EXPECT_EQ(ranSecond.load(), 0);
    }
    // The destructor joined the worker: nothing more can come.
    ASSERT_EQ(handed.results.size(), 1U);
    EXPECT_EQ(handed.results[0].first, second);
    EXPECT_EQ(handed.results[0].second, "third");
}

TEST(BackgroundSearch, ANewSearchCancelsTheOneUnderWay) {
    Handed handed;
    Search search(handed.Ready());
    std::atomic<bool> started{false};
    std::atomic<bool> sawCancel{false};
    search.Start([&](const std::atomic<bool>& cancelled) {
        started.store(true);
        std::string result = UntilCancelled(cancelled);
        sawCancel.store(true);
        return result;
    });
    while (!started.load()) std::this_thread::yield();
    const Search::Generation latest = search.Start([](const std::atomic<bool>& cancelled) {
        // The cancel of the search before is not this one's.
        return std::string(cancelled.load() ? "cancelled" : "latest");
    });
    ASSERT_TRUE(handed.WaitFor(1));
    EXPECT_TRUE(sawCancel.load());
    const std::lock_guard lock(handed.mutex);
    ASSERT_EQ(handed.results.size(), 1U);
    EXPECT_EQ(handed.results[0], std::make_pair(latest, std::string("latest")));
}

TEST(BackgroundSearch, CancelWantsNothingMoreAndTheDestructorStopsTheWork) {
    Handed handed;
    std::atomic<bool> started{false};
    {
        Search search(handed.Ready());
        const Search::Generation generation = search.Start([&](const std::atomic<bool>& cancelled) {
            started.store(true);
            return UntilCancelled(cancelled);
        });
        while (!started.load()) std::this_thread::yield();
        search.Cancel();
        EXPECT_FALSE(search.IsCurrent(generation));
        // A work that never ends unless cancelled: the destructor cancels it and waits.
        search.Start([](const std::atomic<bool>& cancelled) { return UntilCancelled(cancelled); });
    }
    EXPECT_TRUE(handed.results.empty());
}

TEST(BackgroundSearch, TheRepairSearchStopsWhenCancelled) {
    // The sample game with moves 11 to 60 written in reverse order: nothing within five slips
    // is a game, and the search needs far more than 50 ms to go through them all. Cancelled
    // at once, it stops as if the budget, here an hour, were over.
    SheetNumbers hopeless = test::GameSheet(test::kSampleGame);
    for (std::int64_t& number : hopeless) {
        if (number > 10) number = 71 - number;
    }
    repair::SearchOptions brief;
    brief.budget = std::chrono::milliseconds(50);
    EXPECT_TRUE(repair::Suggest(hopeless, brief).budgetRanOut);

    repair::SearchOptions options;
    options.budget = std::chrono::hours(1);
    const std::atomic<bool> cancelled{true};
    options.cancel = &cancelled;
    const repair::SearchResult result = repair::Suggest(hopeless, options);
    EXPECT_TRUE(result.budgetRanOut);
}

}  // namespace
}  // namespace velmo

#include "repair/suggest.h"

#include <algorithm>
#include <memory>
#include <unordered_map>

#include "notation/notation.h"
#include "repair/slips.h"
#include "repair/words.h"

namespace velmo::repair {

namespace {

using Clock = std::chrono::steady_clock;

// Deeper searches than this cannot finish in any budget worth waiting for.
constexpr int kDeepest = 6;
// How often the clock is read, in candidate sheets.
constexpr int kClockEvery = 64;

// What a candidate sheet's first failure is; the numbers order them, so "further" is "greater".
// Up to 60 it is the number where the sheet first breaks: a gap, a duplicate, a move that cannot
// be played, or the move after the last one when the game is not over there.
constexpr int kFailsOver60 = 61;  // replays completely, but holds numbers past 60
constexpr int kFailsResult = 62;  // sound but for the paper's result
constexpr int kSound = 63;

// The sheet at one depth of the search, with the positions its replay went through.
struct Node {
    Values values{};
    SheetIndex index;
    // positions[n]: the position after move n, for n below `failure` (n up to `index.highest`
    // once the sheet replays completely).
    std::array<Position, kMaxMove + 1> positions;
    int failure = 0;
};

struct Found {
    std::vector<SlipRepair> path;
    double cost = 0;
    bool matches = true;
    // The game's squares in move order, which also breaks ties so the order never depends on
    // the search's.
    std::string game;
};

// With the paper's result, the repairs that reach it come before all others: a sheet is only
// sound when it does, and the others are listed for a result that was itself misread. Then fewer
// edits, then likelier ones.
bool Better(const Found& a, const Found& b) {
    if (a.matches != b.matches) return a.matches;
    if (a.path.size() != b.path.size()) return a.path.size() < b.path.size();
    if (a.cost != b.cost) return a.cost < b.cost;
    return a.game < b.game;
}

class Search {
public:
    Search(const SheetNumbers& numbers, const SearchOptions& options)
        : options_(options), deadline_(Clock::now() + options.budget) {
        Node& root = nodes_[0];
        root.values = ToValues(numbers);
        root.index = IndexOf(root.values);
        root.positions[0] = Position{};
        root.failure = Evaluate(root, root, 1);
    }

    bool RootSound() const { return nodes_[0].failure == kSound; }

    // Iterative deepening: every repair with one edit, then with two, and so on, until enough
    // repairs were found or the budget ran out.
    void Run() {
        const int deepest = std::clamp(options_.maxEdits, 0, kDeepest);
        for (int limit = 1; limit <= deepest && !outOfTime_; ++limit) {
            Expand(0, limit);
            if (Enough()) break;
        }
    }

    bool OutOfTime() const { return outOfTime_; }

    std::vector<Found> Best() const {
        std::vector<Found> all;
        all.reserve(found_.size());
        for (const auto& [game, f] : found_) all.push_back(f);
        std::sort(all.begin(), all.end(), Better);
        if (static_cast<int>(all.size()) > std::max(options_.top, 0))
            all.resize(static_cast<std::size_t>(std::max(options_.top, 0)));
        return all;
    }

private:
    // Enough repairs to fill the list; with the paper's result, repairs that reach it.
    bool Enough() const {
        int count = 0;
        for (const auto& [game, f] : found_) count += f.matches ? 1 : 0;
        return count >= options_.top;
    }

    bool CheckClock() {
        if (++sinceClock_ < kClockEvery) return outOfTime_;
        sinceClock_ = 0;
        if (Clock::now() >= deadline_) outOfTime_ = true;
        return outOfTime_;
    }

    void Expand(int depth, int limit) {
        Node& node = nodes_[static_cast<std::size_t>(depth)];
        std::vector<SlipRepair> candidates =
            Candidates(node.values, node.index, node.failure, node.positions);
        std::stable_sort(candidates.begin(), candidates.end(),
                         [](const SlipRepair& a, const SlipRepair& b) { return a.cost < b.cost; });
        Node& child = nodes_[static_cast<std::size_t>(depth + 1)];
        for (const SlipRepair& candidate : candidates) {
            if (CheckClock()) return;
            child.values = node.values;
            const int first = ApplySlipRepair(child.values, candidate);
            // A repair that leaves the numbers up to the first failure alone leaves that failure.
            if (node.failure <= kMaxMove && first > node.failure && !candidate.anywhere) continue;
            const int from =
                std::min({first, node.failure, std::min(node.index.highest, kMaxMove) + 1});
            child.index = IndexOf(child.values);
            const int failure = Evaluate(node, child, from);
            // Each edit must get the sheet further: a later first failure, or as far with fewer
            // numbers out of place.
            if (failure < node.failure ||
                (failure == node.failure && child.index.problems >= node.index.problems)) {
                continue;
            }
            child.failure = failure;
            path_.push_back(candidate);
            if (failure == kSound || failure == kFailsResult) Record(child, failure == kSound);
            if (failure != kSound && depth + 1 < limit) {
                // The child's prefix becomes its own before its children replay from it.
                for (int n = 0; n < from; ++n) {
                    child.positions[static_cast<std::size_t>(n)] =
                        node.positions[static_cast<std::size_t>(n)];
                }
                Expand(depth + 1, limit);
            }
            path_.pop_back();
            if (outOfTime_) return;
        }
    }

    // Replays `child` from move `from` on, starting from the parent's position before it, and
    // returns its first failure.
    int Evaluate(const Node& parent, Node& child, int from) {
        const SheetIndex& ix = child.index;
        const int last = std::min(ix.highest, kMaxMove);
        const int structural = ix.firstBroken;  // first gap or duplicate, or last + 1
        const int replayTo = std::min(structural - 1, last);
        Position position = parent.positions[static_cast<std::size_t>(from - 1)];
        child.positions[static_cast<std::size_t>(from - 1)] = position;
        for (int n = from; n <= replayTo; ++n) {
            const Square square = Square::OfCell(ix.cellOf[static_cast<std::size_t>(n)]);
            if (position.PlayOrPass(square) == PlayOutcome::Illegal) return n;
            child.positions[static_cast<std::size_t>(n)] = position;
        }
        if (structural <= last) return structural;
        if (last < kMaxMove && !position.IsOver()) return last + 1;
        if (ix.over60 > 0) return kFailsOver60;
        if (options_.paper && ScoreWithEmpties(position.board.Discs()) != *options_.paper)
            return kFailsResult;
        return kSound;
    }

    void Record(const Node& child, bool matches) {
        std::string game;
        const int last = std::min(child.index.highest, kMaxMove);
        game.reserve(static_cast<std::size_t>(last));
        for (int n = 1; n <= last; ++n)
            game += static_cast<char>(child.index.cellOf[static_cast<std::size_t>(n)]);
        Found f{path_, 0, matches, game};
        for (const SlipRepair& s : path_) f.cost += s.cost;
        auto [it, inserted] = found_.try_emplace(std::move(game), f);
        if (!inserted && Better(f, it->second)) it->second = std::move(f);
    }

    const SearchOptions& options_;
    const Clock::time_point deadline_;
    std::array<Node, kDeepest + 1> nodes_;
    std::vector<SlipRepair> path_;
    // The best repair of each game found, by the game's squares in move order.
    std::unordered_map<std::string, Found> found_;
    int sinceClock_ = 0;
    bool outOfTime_ = false;
};

Suggestion Materialise(const SheetNumbers& numbers, const Found& found,
                       const std::optional<DiscCount>& paper) {
    Suggestion s;
    Values values = ToValues(numbers);
    for (const SlipRepair& repair : found.path)
        s.edits.push_back(DescribeAndApply(values, repair, numbers));
    s.sheet = ApplyEdits(numbers, s.edits);
    const Replay replay = ReplaySheet(s.sheet);
    s.moves = MoveString(replay);
    s.summary = SummaryText(replay);
    s.result = ScoreWithEmpties(replay.discs);
    if (paper) s.matchesResult = s.result == *paper;
    return s;
}

}  // namespace

SearchResult Suggest(const SheetNumbers& numbers, const SearchOptions& options) {
    SearchResult result;
    auto search = std::make_unique<Search>(numbers, options);
    if (search->RootSound() || options.top <= 0) return result;
    search->Run();
    result.budgetRanOut = search->OutOfTime();
    for (const Found& f : search->Best())
        result.suggestions.push_back(Materialise(numbers, f, options.paper));
    return result;
}

SheetNumbers ApplyEdits(SheetNumbers numbers, const std::vector<Edit>& edits) {
    for (const Edit& edit : edits) {
        for (const auto& [cell, value] : edit.cells) {
            if (cell >= 0 && cell < 64) numbers[static_cast<std::size_t>(cell)] = value;
        }
    }
    return numbers;
}

}  // namespace velmo::repair

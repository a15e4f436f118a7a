#include "repair/suggest.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <unordered_map>

#include "notation/notation.h"
#include "repair/move_quality.h"
#include "repair/slips.h"
#include "repair/words.h"

namespace velmo::repair {

namespace {

using Clock = std::chrono::steady_clock;

// Deeper searches than this cannot finish in any budget worth waiting for.
constexpr int kDeepest = 6;

// Every slip costs this beside its kind's own cost: minus the log of the chance that a given
// number of the sheet carries a slip at all, so a repair of more slips is less likely.
constexpr double kPerEdit = 4.0;
// The cheapest slip's own cost, for the least a deeper repair can cost.
constexpr double kCheapestSlip = 1.5;
// A repair that misses the paper's result is this much less likely: the result on the paper is
// itself wrong about once in fifty sheets, and a wrong game reaches it by chance only rarely.
constexpr double kMissesResult = 7.0;
// A deeper search stops being worth it when its cheapest repair would be this much less likely
// than the best found (e^4.6, a hundredth).
constexpr double kNegligible = 4.6;
// The share of the probability the first repair needs to be sure; set where the quality test
// finds sure repairs right on 99 of 100 sheets.
constexpr double kSureShare = 0.9;
// A repair of several slips has more ways to be wrong than its share says: on sheets with two
// and three slips, those with 98 % of the share were right on fewer than 99 in 100. So only a
// repair of one slip is ever sure.
constexpr std::size_t kSureEditsAtMost = 1;
// A second listed repair with the same final count and another game makes the list ambiguous
// when it has at least this share: the players must be asked.
constexpr double kRivalShare = 0.02;
// Even a far less likely one makes the first unsure: the result cannot tell them apart, and
// sheets with several slips find the played game among such rivals more often than their
// shares say.
constexpr double kSureRivalShare = 0.001;
// A one-slip repair is sure only when no repair of two slips, each of which shows, gives the same
// final count within this much of its cost. The ranking stops short of such repairs once the one
// slip is far likelier, but among sheets that look like one slip, those of two slips that the one
// edit explains are commoner than the cost of a slip says. Set on the tuning sheets: a margin of
// 7 leaves fewer than three in four one-slip sheets a sure repair.
constexpr double kSureTwoSlipMargin = 6.0;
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
    // Minus the log of its probability: its slips, the paper's result and how well it is played.
    double cost = 0;
    // The part of it from the slips and the paper's result alone.
    double slipCost = 0;
    bool matches = true;
    // The final count with the empty squares given to the winner.
    DiscCount result;
    // The game's squares in move order, which also breaks ties so the order never depends on
    // the search's.
    std::string game;
};

// Likelier first: the cost is minus the log of the repair's probability, the paper's result
// weighing in as evidence.
bool Better(const Found& a, const Found& b) {
    if (a.cost != b.cost) return a.cost < b.cost;
    return a.game < b.game;
}

class Search {
public:
    Search(const SheetNumbers& numbers, const SearchOptions& options, Clock::time_point deadline)
        : options_(options), deadline_(deadline) {
        Node& root = nodes_[0];
        root.values = ToValues(numbers);
        root.index = IndexOf(root.values);
        root.positions[0] = Position{};
        root.failure = Evaluate(root, root, 1);
    }

    bool RootSound() const { return nodes_[0].failure == kSound; }

    // Iterative deepening: every repair with one edit, then with two, and so on, until a deeper
    // repair could no longer matter beside those found, or the budget ran out.
    // Within one depth, the likelier repairs first: passes under a rising bound on the cost, so
    // that a sheet whose likely repairs are found soon is spared the unlikely rest.
    void Run() {
        const int deepest = std::clamp(options_.maxEdits, 0, kDeepest);
        constexpr std::array<double, 4> kSlack = {2.0, 4.5, 8.0,
                                                  std::numeric_limits<double>::infinity()};
        for (int limit = 1; limit <= deepest && !outOfTime_; ++limit) {
            // Past the depth of the repairs found, only a repair that could still matter beside
            // the best is worth the time.
            const double worthIt = BestCost() + kNegligible;
            for (const double slack : kSlack) {
                costBound_ = std::min(limit * (kPerEdit + kCheapestSlip) + slack, worthIt);
                Expand(0, limit);
                if (outOfTime_) return;
                // What was not tried costs more than the bound, or needs another edit.
                const double untried =
                    std::min(costBound_, (limit + 1) * (kPerEdit + kCheapestSlip));
                if (Enough(untried)) return;
            }
        }
    }

    bool OutOfTime() const { return outOfTime_; }

    // The likeliest sound game other than `game`, of up to two slips, that reaches `result` at a
    // cost of no more than `bound`: one pass of two edits under that bound, past where Run stops.
    std::optional<Found> TwoSlipRival(const std::string& game, DiscCount result, double bound) {
        costBound_ = bound;
        found_.clear();
        Expand(0, 2);
        std::optional<Found> rival;
        for (const auto& [g, f] : found_) {
            if (g != game && f.cost <= bound && f.result == result && (!rival || Better(f, *rival)))
                rival = f;
        }
        return rival;
    }

    // Every repair found, likeliest first.
    std::vector<Found> All() const {
        std::vector<Found> all;
        all.reserve(found_.size());
        for (const auto& [game, f] : found_) all.push_back(f);
        std::sort(all.begin(), all.end(), Better);
        return all;
    }

private:
    // Any deeper repair would be so much less likely than the best found that it could not
    // change the list's order nor, to speak of, the first one's share.
    bool Enough(double untried) const { return BestCost() + kNegligible <= untried; }

    // The cost of the likeliest repair found, infinity for none.
    double BestCost() const {
        double best = std::numeric_limits<double>::infinity();
        for (const auto& [game, f] : found_) best = std::min(best, f.cost);
        return best;
    }

    bool CheckClock() {
        if (++sinceClock_ < kClockEvery) return outOfTime_;
        sinceClock_ = 0;
        if (Clock::now() >= deadline_ ||
            (options_.cancel != nullptr && options_.cancel->load(std::memory_order_relaxed)))
            outOfTime_ = true;
        return outOfTime_;
    }

    void Expand(int depth, int limit) {
        Node& node = nodes_[static_cast<std::size_t>(depth)];
        // The least the edits still to come add.
        const double rest = (limit - depth - 1) * (kPerEdit + kCheapestSlip);
        const double room = costBound_ - pathCost_ - kPerEdit - rest;
        if (room < 0) return;
        // A little over, so that rounding to float leaves out nothing the bound lets in.
        std::vector<SlipRepair> candidates =
            Candidates(node.values, node.index, node.failure, node.positions,
                       static_cast<float>(room) + 1e-3F);
        std::stable_sort(candidates.begin(), candidates.end(),
                         [](const SlipRepair& a, const SlipRepair& b) { return a.cost < b.cost; });
        Node& child = nodes_[static_cast<std::size_t>(depth + 1)];
        for (const SlipRepair& candidate : candidates) {
            if (pathCost_ + kPerEdit + candidate.cost + rest > costBound_) break;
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
            pathCost_ += kPerEdit + candidate.cost;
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
            pathCost_ -= kPerEdit + candidate.cost;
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
        Found f{path_,
                0,
                0,
                matches,
                ScoreWithEmpties(child.positions[static_cast<std::size_t>(last)].board.Discs()),
                game};
        for (const SlipRepair& s : path_) f.cost += kPerEdit + s.cost;
        if (!matches) f.cost += kMissesResult;
        f.slipCost = f.cost;
        auto [it, inserted] = found_.try_emplace(std::move(game), f);
        if (!inserted && Better(f, it->second)) it->second = std::move(f);
    }

    const SearchOptions& options_;
    const Clock::time_point deadline_;
    std::array<Node, kDeepest + 1> nodes_;
    std::vector<SlipRepair> path_;
    double pathCost_ = 0;
    // Candidates that would make the repair cost more are not tried in this pass.
    double costBound_ = 0;
    // The best repair of each game found, by the game's squares in move order.
    std::unordered_map<std::string, Found> found_;
    int sinceClock_ = 0;
    bool outOfTime_ = false;
};

// How much a repair's game weighs beside its slips: each nat of the moves' log likelihood
// counts this much. The player model is a rough one, so its evidence is tempered; set on the
// tuning sheets, where weights from 0.3 to 1 do about as well.
constexpr double kMoveWeight = 0.5;
// And no more than this either way, about one slip's worth: a game is never a repair's whole
// case, and a single odd line of play must not outweigh what the paper shows.
constexpr double kMoveClamp = 6.0;
// Only repairs this close to the likeliest are weighed again, and no more than this many: the
// others could not come near the first, and the look at each game takes time.
constexpr double kMoveWindow = 10.0;
constexpr std::size_t kMoveAtMost = 12;

// The likeliest repairs weighed again by how well their games are played, from the first move
// where any two of them differ: before it, all play the same moves.
void WeighMoves(std::vector<Found>& all) {
    std::size_t count = 0;
    while (count < all.size() && count < kMoveAtMost &&
           all[count].cost <= all.front().cost + kMoveWindow)
        ++count;
    if (count < 2) return;
    const std::string& reference = all.front().game;
    std::size_t from = reference.size();
    for (std::size_t i = 1; i < count; ++i) {
        const std::string& game = all[i].game;
        const auto differ =
            std::mismatch(reference.begin(), reference.end(), game.begin(), game.end());
        from = std::min(from, static_cast<std::size_t>(differ.first - reference.begin()));
    }
    MoveQuality quality;
    std::vector<double> likelihood(count);
    for (std::size_t i = 0; i < count; ++i)
        likelihood[i] = quality.LogLikelihood(all[i].game, static_cast<int>(from) + 1);
    for (std::size_t i = 0; i < count; ++i) {
        const double shift = kMoveWeight * (likelihood[i] - likelihood[0]);
        all[i].cost -= std::clamp(shift, -kMoveClamp, kMoveClamp);
    }
    std::sort(all.begin(), all.end(), Better);
}

Suggestion Materialise(const SheetNumbers& numbers, const Found& found,
                       const std::optional<DiscCount>& paper) {
    Suggestion s;
    Values values = ToValues(numbers);
    for (const SlipRepair& repair : found.path)
        s.edits.push_back(DescribeAndApply(values, repair, numbers));
    s.sheet = ApplyEdits(numbers, s.edits);
    SayInPaperTerms(s.edits, numbers, s.sheet);
    const Replay replay = ReplaySheet(s.sheet);
    s.moves = MoveString(replay);
    s.summary = SummaryText(replay);
    s.result = ScoreWithEmpties(replay.discs);
    if (paper) s.matchesResult = s.result == *paper;
    return s;
}

// Lists `best` with their shares of `total`, both taken relative to a repair of cost `anchor`,
// flags a likely rival with the same final count, and says whether the first may be sure before the
// two-slip probe.
void ListRepairs(const SheetNumbers& numbers, const SearchOptions& options,
                 const std::vector<Found>& best, double anchor, double total,
                 SearchResult& result) {
    result.suggestions.clear();
    result.ambiguous = false;
    result.differingSquares.clear();
    for (const Found& f : best) {
        result.suggestions.push_back(Materialise(numbers, f, options.paper));
        result.suggestions.back().probability = std::exp(anchor - f.cost) / total;
    }
    // A likely rival with the same final count: the result cannot tell them apart.
    Suggestion& first = result.suggestions.front();
    bool rival = false;
    for (std::size_t i = 1; i < result.suggestions.size() && !result.ambiguous; ++i) {
        const Suggestion& other = result.suggestions[i];
        if (other.result != first.result || other.probability < kSureRivalShare) continue;
        rival = true;
        if (other.probability < kRivalShare) continue;
        result.ambiguous = true;
        for (std::size_t c = 0; c < 64; ++c) {
            const bool taken = first.sheet[c] >= 1 && first.sheet[c] <= kMaxMove;
            const bool otherTaken = other.sheet[c] >= 1 && other.sheet[c] <= kMaxMove;
            if ((taken || otherTaken) && first.sheet[c] != other.sheet[c])
                result.differingSquares.push_back(Square::OfCell(static_cast<int>(c)));
        }
    }
    first.sure = !rival && !result.budgetRanOut && first.probability >= kSureShare &&
                 first.edits.size() <= kSureEditsAtMost && first.matchesResult.value_or(true);
}

}  // namespace

SearchResult Suggest(const SheetNumbers& numbers, const SearchOptions& options) {
    SearchResult result;
    const Clock::time_point deadline = Clock::now() + options.budget;
    auto search = std::make_unique<Search>(numbers, options, deadline);
    if (search->RootSound() || options.top <= 0) return result;
    search->Run();
    result.budgetRanOut = search->OutOfTime();
    std::vector<Found> all = search->All();
    if (all.empty()) return result;
    WeighMoves(all);
    const double total = [&] {
        double sum = 0;
        for (const Found& f : all) sum += std::exp(all.front().cost - f.cost);
        return sum;
    }();
    const auto top = std::min(all.size(), static_cast<std::size_t>(options.top));
    std::vector<Found> best(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(top));
    const double anchor = all.front().cost;
    ListRepairs(numbers, options, best, anchor, total, result);
    Suggestion& first = result.suggestions.front();
    if (!first.sure) return result;
    // The probe's time counts in the budget; a probe cut short leaves the repair unsure.
    auto probe = std::make_unique<Search>(numbers, options, deadline);
    std::optional<Found> rival = probe->TwoSlipRival(best.front().game, best.front().result,
                                                     best.front().slipCost + kSureTwoSlipMargin);
    if (probe->OutOfTime()) {
        first.sure = false;
    } else if (rival) {
        // The rival is a repair found like the others: it is listed, and its share is taken
        // from the first's, so a repair that is not sure never shows the whole probability.
        std::vector<Found> weighed{best.front(), *rival};
        weighed.back().cost = weighed.back().slipCost;
        WeighMoves(weighed);
        const Found& found =
            weighed.front().game == best.front().game ? weighed.back() : weighed.front();
        const double share = std::exp(anchor - found.cost);
        if (std::none_of(best.begin(), best.end(),
                         [&](const Found& f) { return f.game == found.game; })) {
            best.push_back(found);
            std::stable_sort(best.begin(), best.end(), Better);
            if (best.size() > static_cast<std::size_t>(options.top)) best.pop_back();
        }
        ListRepairs(numbers, options, best, anchor, total + share, result);
        result.suggestions.front().sure = false;
    }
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

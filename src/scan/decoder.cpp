#include "scan/decoder.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>

#include "rules/position.h"

namespace velmo::scan {

namespace {

// Games further than this below the best weigh less than e^-30 each: nothing a confidence shows.
constexpr double kAlternativeMargin = 30.0;

std::uint64_t PlayableCells() {
    std::uint64_t cells = ~std::uint64_t{0};
    for (Square centre : kCentreSquares) cells &= ~(std::uint64_t{1} << centre.Cell());
    return cells;
}

// A partial game in layer k has k numbers placed; parent is an index into layer k - 1 and cell the
// square of move k. The root keeps -1 for both.
struct Node {
    Position position;
    // The cells that carry a number so far.
    std::uint64_t used = 0;
    double score = 0.0;
    int parent = -1;
    std::int8_t cell = -1;
    bool over = false;
};

// A possible child, held without a board so that many can be ranked cheaply; parent indexes the
// layer being extended.
struct Candidate {
    double ranking;
    double score;
    int parent;
    int cell;
};

struct Finished {
    double score;
    int layer;
    int index;
};

// What each cell gains over staying empty when it carries move k, and the most it can still
// gain from move k on (never less than staying empty).
struct Gains {
    std::array<std::array<double, kMaxMove + 2>, 64> gain{};
    std::array<std::array<double, kMaxMove + 2>, 64> bestFrom{};
};

// With log-probability -5 for empty and -0.1 for 7, a cell gains 4.9 by carrying move 7. Cells
// outside playable keep zeros.
Gains GainsOf(const CellReadings& readings, std::uint64_t playable) {
    Gains gains;
    for (int cell = 0; cell < 64; ++cell) {
        if (((playable >> cell) & 1U) == 0) continue;
        const auto& logp = readings[static_cast<std::size_t>(cell)];
        auto& gain = gains.gain[static_cast<std::size_t>(cell)];
        auto& bestFrom = gains.bestFrom[static_cast<std::size_t>(cell)];
        for (int k = 1; k <= kMaxMove; ++k)
            gain[static_cast<std::size_t>(k)] = logp[static_cast<std::size_t>(k)] - logp[0];
        // Scoring the last move reads this slot, when no number is left to gain from.
        bestFrom[kMaxMove + 1] = 0.0;
        for (int k = kMaxMove; k >= 1; --k) {
            bestFrom[static_cast<std::size_t>(k)] = std::max(
                bestFrom[static_cast<std::size_t>(k) + 1], gain[static_cast<std::size_t>(k)]);
        }
    }
    return gains;
}

// The numbers of the game that ends at `index` of `layer`.
SheetNumbers NumbersOf(const std::vector<std::vector<Node>>& layers, int layer, int index) {
    SheetNumbers numbers{};
    // The node in layer k placed number k, so the walk goes from the last move to the first and
    // stops before the root, whose cell is -1.
    for (int k = layer; k > 0; --k) {
        const Node& node = layers[static_cast<std::size_t>(k)][static_cast<std::size_t>(index)];
        numbers[static_cast<std::size_t>(node.cell)] = k;
        index = node.parent;
    }
    return numbers;
}

}  // namespace

Decoding Decode(const CellReadings& readings, const DecodeOptions& options) {
    const std::uint64_t playable = PlayableCells();
    const Gains gains = GainsOf(readings, playable);
    const std::size_t width = static_cast<std::size_t>(std::max(1, options.beamWidth));

    Decoding decoding;
    double empty = 0.0;
    for (int cell = 0; cell < 64; ++cell) {
        if (((playable >> cell) & 1U) == 0) continue;
        const auto& logp = readings[static_cast<std::size_t>(cell)];
        const auto best = std::max_element(logp.begin(), logp.end());
        decoding.bound += *best;
        for (const double value : logp) decoding.uncertainty -= std::exp(value) * value;
        decoding.reading[static_cast<std::size_t>(cell)] = best - logp.begin();
        empty += logp[0];
    }

    std::vector<std::vector<Node>> layers(kMaxMove + 1);
    layers[0].push_back(Node{});
    std::vector<Finished> finished;
    double bestFinished = -std::numeric_limits<double>::infinity();
    std::vector<Candidate> candidates;

    for (int k = 0; k < kMaxMove && !layers[static_cast<std::size_t>(k)].empty(); ++k) {
        const auto& layer = layers[static_cast<std::size_t>(k)];
        const std::size_t next = static_cast<std::size_t>(k) + 1;
        const double cutoff = bestFinished - kAlternativeMargin;
        candidates.clear();
        for (std::size_t i = 0; i < layer.size(); ++i) {
            const Node& node = layer[i];
            if (node.over) continue;
            // What the free cells can still gain from move k + 2 on; the cell that takes move
            // k + 1 leaves that sum.
            double later = 0.0;
            for (std::uint64_t free = playable & ~node.used; free != 0; free &= free - 1)
                later += gains.bestFrom[static_cast<std::size_t>(std::countr_zero(free))][next + 1];
            for (std::uint64_t moves = node.position.PlayableSquares(); moves != 0;
                 moves &= moves - 1) {
                const auto cell = static_cast<std::size_t>(std::countr_zero(moves));
                const double score = node.score + gains.gain[cell][next];
                const double ranking = score + later - gains.bestFrom[cell][next + 1];
                if (ranking < cutoff) continue;
                candidates.push_back({ranking, score, static_cast<int>(i), static_cast<int>(cell)});
            }
        }
        const auto byRanking = [](const Candidate& a, const Candidate& b) {
            return a.ranking > b.ranking;
        };
        // The best candidates by ranking, a slice at a time, until the beam is full. A move that
        // ends the game leaves every free cell empty: its score is final, so it is kept as a
        // finished game and takes no place in the beam from the games that go on.
        auto& children = layers[next];
        std::size_t live = 0;
        for (std::size_t from = 0; live < width && from < candidates.size();) {
            const std::size_t to = std::min(candidates.size(), from + (width - live));
            const auto first = candidates.begin() + static_cast<std::ptrdiff_t>(from);
            const auto last = candidates.begin() + static_cast<std::ptrdiff_t>(to);
            if (to < candidates.size()) std::nth_element(first, last, candidates.end(), byRanking);
            for (auto c = first; c != last; ++c) {
                const Node& parent = layer[static_cast<std::size_t>(c->parent)];
                Node child{parent.position, parent.used | (std::uint64_t{1} << c->cell), c->score,
                           c->parent,       static_cast<std::int8_t>(c->cell),           false};
                child.position.PlayOrPass(Square::OfCell(c->cell));
                child.over = next == kMaxMove || child.position.IsOver();
                if (child.over) {
                    if (c->score < cutoff) continue;
                    finished.push_back(
                        {c->score, static_cast<int>(next), static_cast<int>(children.size())});
                    bestFinished = std::max(bestFinished, c->score);
                } else {
                    ++live;
                }
                children.push_back(child);
            }
            from = to;
        }
    }

    std::sort(finished.begin(), finished.end(),
              [](const Finished& a, const Finished& b) { return a.score > b.score; });
    if (finished.size() > static_cast<std::size_t>(std::max(1, options.keptGames)))
        finished.resize(static_cast<std::size_t>(std::max(1, options.keptGames)));

    // Finished is never empty: every partial game that is not over has a move.
    const Finished& best = finished.front();
    decoding.numbers = NumbersOf(layers, best.layer, best.index);
    decoding.score = empty + best.score;
    decoding.moves.assign(static_cast<std::size_t>(best.layer), Square{});
    for (int cell = 0; cell < 64; ++cell) {
        const std::int64_t n = decoding.numbers[static_cast<std::size_t>(cell)];
        if (n > 0) decoding.moves[static_cast<std::size_t>(n - 1)] = Square::OfCell(cell);
    }

    // Each kept game weighs by its probability; a cell's confidence is the weight of the games
    // that agree with the best one there.
    std::array<std::map<int, double>, 64> shares;
    double total = 0.0;
    for (const Finished& game : finished) {
        const double weight = std::exp(game.score - best.score);
        total += weight;
        const SheetNumbers numbers = NumbersOf(layers, game.layer, game.index);
        for (int cell = 0; cell < 64; ++cell) {
            if (((playable >> cell) & 1U) == 0) continue;
            shares[static_cast<std::size_t>(cell)]
                  [static_cast<int>(numbers[static_cast<std::size_t>(cell)])] += weight;
        }
    }
    // The cell the best game overrules furthest, and by how much (see the slip test below).
    int lone = -1;
    double most = 0.0;
    for (int cell = 0; cell < 64; ++cell) {
        CellVerdict& verdict = decoding.cells[static_cast<std::size_t>(cell)];
        if (((playable >> cell) & 1U) == 0) continue;
        verdict.value = static_cast<int>(decoding.numbers[static_cast<std::size_t>(cell)]);
        auto& cellShares = shares[static_cast<std::size_t>(cell)];
        double cellTotal = total;
        const auto& logp = readings[static_cast<std::size_t>(cell)];
        const auto own = std::max_element(logp.begin(), logp.end());
        const double game = logp[static_cast<std::size_t>(verdict.value)];
        // A cell whose answer the game overrules was asked already: the paper has a slip.
        if (game >= kFloorLogProbability && *own - game > most) {
            most = *own - game;
            lone = cell;
        }
        const double overruled = *own - game - options.slipOdds;
        if (overruled > std::log(kShownShare)) {
            const double weight = total * std::exp(overruled);
            cellShares[static_cast<int>(own - logp.begin())] += weight;
            cellTotal += weight;
        }
        for (const auto& [value, weight] : cellShares) {
            if (value == verdict.value || weight / cellTotal >= kShownShare)
                verdict.readings.push_back({value, weight / cellTotal});
        }
        std::stable_sort(verdict.readings.begin(), verdict.readings.end(),
                         [&](const ValueShare& a, const ValueShare& b) {
                             if ((a.value == verdict.value) != (b.value == verdict.value))
                                 return a.value == verdict.value;
                             return a.share > b.share;
                         });
        verdict.confidence = verdict.readings.front().share;
        if (verdict.confidence < options.askBelow) decoding.ask.push_back(Square::OfCell(cell));
    }
    const double shortfall = decoding.bound - decoding.score - decoding.uncertainty;
    decoding.slip = shortfall > options.slipDeficit;
    if (decoding.slip && options.askLoneOverrule) {
        // One firm misread that the game overrules looks, to the readings, just like a number
        // written twice. Either way one look at that cell settles it: an answer for the game
        // confirms it, an answer for the paper leaves a slip for the repair search.
        if (lone >= 0 && shortfall - most <= options.slipDeficit) {
            decoding.slip = false;
            // The readings cannot weigh the misread against the slip: they stand at even odds,
            // the cell's own reading taking half of the probability.
            CellVerdict& verdict = decoding.cells[static_cast<std::size_t>(lone)];
            const int own = static_cast<int>(decoding.reading[static_cast<std::size_t>(lone)]);
            verdict.readings.erase(
                std::remove_if(verdict.readings.begin(), verdict.readings.end(),
                               [&](const ValueShare& r) { return r.value == own; }),
                verdict.readings.end());
            double games = 0.0;
            for (const ValueShare& reading : verdict.readings) games += reading.share;
            for (ValueShare& reading : verdict.readings)
                reading.share = games > 0.0 ? reading.share * 0.5 / games : 0.5;
            verdict.readings.push_back({own, 0.5});
            std::stable_sort(
                verdict.readings.begin() + 1, verdict.readings.end(),
                [](const ValueShare& a, const ValueShare& b) { return a.share > b.share; });
            verdict.confidence = verdict.readings.front().share;
            const Square square = Square::OfCell(lone);
            if (verdict.confidence < options.askBelow &&
                std::find(decoding.ask.begin(), decoding.ask.end(), square) == decoding.ask.end())
                decoding.ask.push_back(square);
        }
    }
    std::stable_sort(decoding.ask.begin(), decoding.ask.end(), [&](Square a, Square b) {
        return decoding.cells[static_cast<std::size_t>(a.Cell())].confidence <
               decoding.cells[static_cast<std::size_t>(b.Cell())].confidence;
    });
    return decoding;
}

}  // namespace velmo::scan

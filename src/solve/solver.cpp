#include "solve/solver.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>
#include <utility>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "solve/bits.h"
#include "solve/evaluation.h"

namespace velmo::solve {

using bits::Count;
using bits::Set;

namespace {

// Above every score, so a window of (-kInfinity, kInfinity) holds them all.
constexpr int kInfinity = 65;
// Up to this many empties, the search walks the empty squares in parity order, with no table
// and no move list; the last four have code of their own.
constexpr int kLastEmpties = 5;
// From this many empties on, moves are sorted by a shallow search of the evaluation.
constexpr int kEvaluationSortEmpties = 13;
// Below this many empties a search costs less than the cache miss of a look in the table.
constexpr int kTableEmpties = 9;
// From this many empties, the children are looked up in the table before any is searched.
constexpr int kChildLookEmpties = 12;
// The root's first window: this far either side of the evaluation's guess, from a search this
// many moves deep.
constexpr int kAspiration = 4;
constexpr int kGuessDepth = 4;
// The stability cut-off is tried only when alpha is high enough for it to cut.
constexpr int kStabilityAlpha = 4;
// How many nodes pass between looks at the clock and the cancel flag.
constexpr std::uint64_t kStopCheckNodes = std::uint64_t{1} << 14;

// Outside 0 to 63, so it can't be mistaken for a square.
constexpr std::uint8_t kNoMove = 0xFF;

// A table slot. Both disc sets are stored whole, so two positions sharing a slot are told apart.
// The true score lies between lower and upper, which are equal once it is known exactly; empties
// of 0 marks a free slot.
struct Entry {
    Set own = 0;
    Set opp = 0;
    std::int8_t lower = -kInfinity;
    std::int8_t upper = kInfinity;
    // The best move's square; kNoMove when none is known.
    std::uint8_t move = kNoMove;
    std::uint8_t empties = 0;
};

// Two entries a bucket: the first keeps the deeper of the positions that meet there, the second
// the latest, so stale deep entries of an earlier search still give way.
struct Bucket {
    std::array<Entry, 2> slots{};
};

// The table's memory. A big table lies on huge pages where the system gives them: each look lands
// on a random page, and with small pages most looks would miss the address cache as well as the
// data cache. It is cut to whole huge pages, so it never passes the size asked for.
class Buckets {
public:
    explicit Buckets(std::size_t bytes) {
        constexpr std::size_t kHugePage = std::size_t{2} << 20;
        const bool huge = bytes >= 2 * kHugePage;
        const std::size_t align = huge ? kHugePage : alignof(std::max_align_t);
        const std::size_t allocated =
            huge ? bytes / kHugePage * kHugePage
                 : std::max<std::size_t>(1, bytes / sizeof(Bucket)) * sizeof(Bucket);
        size_ = allocated / sizeof(Bucket);
        data_ = static_cast<Bucket*>(std::aligned_alloc(align, allocated));
        if (data_ == nullptr) throw std::bad_alloc();
#if defined(__linux__)
        if (huge) madvise(data_, allocated, MADV_HUGEPAGE);
#endif
        Clear();
    }
    ~Buckets() { std::free(data_); }
    Buckets(const Buckets&) = delete;
    Buckets& operator=(const Buckets&) = delete;

    void Clear() { std::uninitialized_fill_n(data_, size_, Bucket{}); }
    std::size_t size() const { return size_; }
    Bucket& operator[](std::size_t i) { return data_[i]; }

private:
    Bucket* data_ = nullptr;
    std::size_t size_ = 0;
};

// Multiplying carries bits only upwards, but the table index is taken from the low bits; the last
// shift folds high bits down into them.
std::uint64_t Hash(Set own, Set opp) {
    std::uint64_t h = own * 0x9E3779B97F4A7C15ULL;
    h ^= std::rotl(opp * 0xC2B2AE3D27D4EB4FULL, 31);
    h ^= h >> 29;
    return h;
}

// No initial values: a list of 32 is made at every node, and zeroing it cost more than filling it.
struct Move {
    Set flips;
    // The opponent's moves after this one, handed to the search of the reply.
    Set replies;
    int cell;
    int order;
};

// Removes the square at `index` from a list of N, keeping the others' order.
template <int N>
std::array<std::uint8_t, N - 1> Without(const std::array<std::uint8_t, N>& squares, int index) {
    std::array<std::uint8_t, N - 1> rest{};
    for (int i = 0, j = 0; i < N; ++i) {
        if (i != index) rest[j++] = squares[i];
    }
    return rest;
}

}  // namespace

struct Solver::Impl {
    Buckets table;
    std::uint64_t nodes = 0;
    std::uint64_t nextStopCheck = 0;
    Limits limits;
    std::chrono::steady_clock::time_point deadline{};
    // Once set it stays set until the next Root. Values returned meanwhile are mere fillers, so
    // callers must test it before using or storing one.
    bool stopped = false;

    explicit Impl(std::size_t tableBytes) : table(tableBytes) {}

    bool ShouldStop() {
        // Relaxed order is enough: the flag only asks for a stop and no other data is read on the
        // strength of it.
        if (limits.cancel != nullptr && limits.cancel->load(std::memory_order_relaxed))
            stopped = true;
        if (limits.time && std::chrono::steady_clock::now() >= deadline) stopped = true;
        return stopped;
    }

    // The last empty square: whoever can play it does, or the game ends as it stands. The full
    // board after the move is counted without being built, and so is the pass.
    int Last1(Set own, Set opp, int cell) {
        const int mine = Count(own);
        const Set around = bits::kAround[cell];
        if ((around & opp) != 0) {
            if (const int turned = Count(bits::LastFlips(own, cell)); turned != 0) {
                nodes += 2;
                return 2 * (mine + turned + 1) - 64;
            }
        }
        if ((around & own) != 0) {
            if (const int turned = Count(bits::LastFlips(opp, cell)); turned != 0) {
                nodes += 3;
                return 2 * (mine - turned) - 64;
            }
        }
        nodes += 2;
        return mine >= 32 ? 2 * mine - 62 : 2 * mine - 64;
    }

    // N empty squares, listed; each is tried and the list handed down without it.
    template <int N>
    int Last(Set own, Set opp, int alpha, int beta, const std::array<std::uint8_t, N>& squares,
             bool passed) {
        if constexpr (N == 1) {
            (void)alpha;
            (void)beta;
            (void)passed;
            return Last1(own, opp, squares[0]);
        } else {
            ++nodes;
            int best = -kInfinity;
            auto tryAt = [&](int i) {
                const int cell = squares[i];
                if ((bits::kAround[cell] & opp) == 0) return false;
                const Set flips = bits::Flips(own, opp, cell);
                if (flips == 0) return false;
                const int value = -Last<N - 1>(opp & ~flips, own | flips | bits::Bit(cell), -beta,
                                               -alpha, Without<N>(squares, i), false);
                if (value > best) {
                    best = value;
                    if (value > alpha) alpha = value;
                }
                return value >= beta;
            };
            if constexpr (N >= 4) {
                // Squares of quadrants with an odd number of empties first.
                Set empty = 0;
                for (std::uint8_t cell : squares) empty |= bits::Bit(cell);
                const Set odd = bits::OddRegions(empty);
                for (int pass = 0; pass < 2; ++pass) {
                    for (int i = 0; i < N; ++i) {
                        const bool inOdd = (odd & bits::Bit(squares[i])) != 0;
                        if (inOdd != (pass == 0)) continue;
                        if (tryAt(i)) return best;
                    }
                }
            } else {
                for (int i = 0; i < N; ++i) {
                    if (tryAt(i)) return best;
                }
            }
            if (best == -kInfinity) {
                if (passed) return bits::FinalScore(own, opp);
                return -Last<N>(opp, own, -beta, -alpha, squares, true);
            }
            return best;
        }
    }

    template <int N>
    int LastOfSet(Set own, Set opp, int alpha, int beta, bool passed) {
        // N must be the exact number of empty squares: each round takes the lowest bit and clears
        // it, and with none left countr_zero would give 64, which is no square.
        std::array<std::uint8_t, N> squares{};
        Set empty = ~(own | opp);
        for (int i = 0; i < N; ++i) {
            squares[i] = static_cast<std::uint8_t>(std::countr_zero(empty));
            empty &= empty - 1;
        }
        return Last<N>(own, opp, alpha, beta, squares, passed);
    }

    // `moves` are the squares where `own` may play, known to the caller; the last empties' code
    // looks at the squares one by one instead.
    int Child(Set own, Set opp, Set moves, int alpha, int beta, int empties, bool passed) {
        static_assert(kLastEmpties == 5);
        switch (empties) {
            case 0:
                ++nodes;
                return bits::FinalScore(own, opp);
            case 1:
                return LastOfSet<1>(own, opp, alpha, beta, passed);
            case 2:
                return LastOfSet<2>(own, opp, alpha, beta, passed);
            case 3:
                return LastOfSet<3>(own, opp, alpha, beta, passed);
            case 4:
                return LastOfSet<4>(own, opp, alpha, beta, passed);
            case 5:
                return LastOfSet<5>(own, opp, alpha, beta, passed);
            default:
                return Deep(own, opp, moves, alpha, beta, empties, passed);
        }
    }

    // Negamax of the evaluation to `depth` moves, for move ordering only.
    int EvaluationSearch(Set own, Set opp, int depth, int alpha, int beta) {
        ++nodes;
        if (depth == 0) return Evaluate(own, opp);
        const Set moves = bits::Moves(own, opp);
        if (moves == 0) {
            if (bits::Moves(opp, own) == 0) return 16 * bits::FinalScore(own, opp);
            return -EvaluationSearch(opp, own, depth, -beta, -alpha);
        }
        int best = -kInfinity * 16;
        for (Set m = moves; m != 0; m &= m - 1) {
            const int cell = std::countr_zero(m);
            const Set flips = bits::Flips(own, opp, cell);
            const int value = -EvaluationSearch(opp & ~flips, own | flips | bits::Bit(cell),
                                                depth - 1, -beta, -alpha);
            if (value > best) {
                best = value;
                if (value > alpha) {
                    alpha = value;
                    if (alpha >= beta) break;
                }
            }
        }
        return best;
    }

    // The moves of the side to move, best guesses first in `order` (sorted by the caller).
    int ListMoves(Set own, Set opp, Set moves, int empties, int tableMove,
                  std::array<Move, 32>& list) {
        int count = 0;
        const int depth = empties >= 20 ? 3 : empties >= 17 ? 2 : empties >= 14 ? 1 : 0;
        for (Set m = moves; m != 0; m &= m - 1) {
            Move& move = list[count++];
            move.cell = std::countr_zero(m);
            move.flips = bits::Flips(own, opp, move.cell);
            const Set nextOwn = opp & ~move.flips;
            const Set nextOpp = own | move.flips | bits::Bit(move.cell);
            const Set replies = bits::Moves(nextOwn, nextOpp);
            move.replies = replies;
            // The reply looks in the table first thing: start loading its bucket now.
            if (empties > kTableEmpties && empties < kChildLookEmpties)
                __builtin_prefetch(&BucketOf(nextOwn, nextOpp));
            if (move.cell == tableMove) {
                move.order = 1 << 30;
                continue;
            }
            // Fastest first: the fewer replies (corners counted twice), the sooner.
            int order = -64 * (Count(replies) + Count(replies & bits::kCorners));
            if ((bits::Bit(move.cell) & bits::kCorners) != 0) order += 32;
            if (empties >= kEvaluationSortEmpties) {
                // A disc of the guess (16 in the evaluation) weighs half a reply.
                order -=
                    2 * EvaluationSearch(nextOwn, nextOpp, depth, -kInfinity * 16, kInfinity * 16);
            } else {
                // Fewer empty squares beside our discs leaves the opponent fewer moves later.
                order -= 8 * Count(bits::Neighbours(nextOpp) & ~(nextOwn | nextOpp));
            }
            move.order = order;
        }
        return count;
    }

    // The hash scaled to the table's size, which need not be a power of two.
    Bucket& BucketOf(Set own, Set opp) {
        __extension__ using Wide = unsigned __int128;
        return table[static_cast<std::size_t>((Wide{Hash(own, opp)} * table.size()) >> 64)];
    }

    Entry* Probe(Set own, Set opp) {
        Bucket& bucket = BucketOf(own, opp);
        for (Entry& entry : bucket.slots) {
            if (entry.own == own && entry.opp == opp && entry.empties != 0) return &entry;
        }
        return nullptr;
    }

    void Store(Set own, Set opp, int empties, int alpha, int beta, int value, int move) {
        if (stopped) return;
        Bucket& bucket = BucketOf(own, opp);
        Entry* entry = nullptr;
        for (Entry& slot : bucket.slots) {
            if (slot.own == own && slot.opp == opp && slot.empties != 0) entry = &slot;
        }
        if (entry == nullptr) {
            Entry& deep = bucket.slots[0];
            if (deep.empties <= empties) {
                bucket.slots[1] = deep;
                entry = &deep;
            } else {
                entry = &bucket.slots[1];
            }
            *entry =
                Entry{own, opp, -kInfinity, kInfinity, kNoMove, static_cast<std::uint8_t>(empties)};
        }
        if (value > alpha)
            entry->lower = static_cast<std::int8_t>(std::max<int>(entry->lower, value));
        if (value < beta)
            entry->upper = static_cast<std::int8_t>(std::min<int>(entry->upper, value));
        if (move >= 0) entry->move = static_cast<std::uint8_t>(move);
    }

    // Six empties or more: the table, the stability cut-off, ordered moves and null windows.
    int Deep(Set own, Set opp, Set moves, int alpha, int beta, int empties, bool passed) {
        ++nodes;
        // The last empties count nodes without looking, so a count that only passes through a
        // multiple may never stop on one here: look once the count has gone past the next mark.
        if (nodes >= nextStopCheck) {
            nextStopCheck = nodes + kStopCheckNodes;
            if (ShouldStop()) return 0;
        }
        if (stopped) return 0;
        if (moves == 0) {
            if (passed) return bits::FinalScore(own, opp);
            return -Deep(opp, own, bits::Moves(opp, own), -beta, -alpha, empties, true);
        }
        if (alpha >= kStabilityAlpha) {
            const int ceiling = 64 - 2 * Count(bits::StableDiscs(opp, own));
            if (ceiling <= alpha) return ceiling;
            beta = std::min(beta, ceiling);
        }
        int tableMove = -1;
        const bool tabled = empties >= kTableEmpties;
        if (const Entry* entry = tabled ? Probe(own, opp) : nullptr) {
            if (entry->lower >= beta) return entry->lower;
            if (entry->upper <= alpha) return entry->upper;
            if (entry->lower == entry->upper) return entry->lower;
            alpha = std::max<int>(alpha, entry->lower);
            beta = std::min<int>(beta, entry->upper);
            tableMove = entry->move == kNoMove ? -1 : entry->move;
        }
        std::array<Move, 32> list;
        const int count = ListMoves(own, opp, moves, empties, tableMove, list);
        if (empties >= kChildLookEmpties) {
            // A reply already known to be bad enough for the opponent cuts here at once.
            for (int i = 0; i < count; ++i) {
                const Move& move = list[i];
                const Entry* child =
                    Probe(opp & ~move.flips, own | move.flips | bits::Bit(move.cell));
                if (child != nullptr && -child->upper >= beta) return -child->upper;
            }
        }
        const int alpha0 = alpha;
        int best = -kInfinity;
        int bestMove = -1;
        for (int i = 0; i < count; ++i) {
            // Selection sort as we go: a cut usually comes after the first move or two.
            int top = i;
            for (int j = i + 1; j < count; ++j) {
                if (list[j].order > list[top].order) top = j;
            }
            std::swap(list[i], list[top]);
            const Move& move = list[i];
            const int value = MoveValue(own, opp, move, i == 0, alpha, beta, empties);
            if (stopped) return 0;
            if (value > best) {
                best = value;
                bestMove = move.cell;
                if (value > alpha) {
                    alpha = value;
                    if (alpha >= beta) break;
                }
            }
        }
        if (tabled) Store(own, opp, empties, alpha0, beta, best, bestMove);
        return best;
    }

    // A move's value: the first in full window, the others with a null window first and again
    // in full only when they beat alpha.
    int MoveValue(Set own, Set opp, const Move& move, bool first, int alpha, int beta,
                  int empties) {
        const Set nextOwn = opp & ~move.flips;
        const Set nextOpp = own | move.flips | bits::Bit(move.cell);
        if (first) return -Child(nextOwn, nextOpp, move.replies, -beta, -alpha, empties - 1, false);
        int value = -Child(nextOwn, nextOpp, move.replies, -alpha - 1, -alpha, empties - 1, false);
        if (value > alpha && value < beta)
            value = -Child(nextOwn, nextOpp, move.replies, -beta, -value, empties - 1, false);
        return value;
    }

    // The root's moves, in order, within (alpha, beta): the best value (an upper bound when all
    // fail low, a lower bound on a cut) and the move that reached it.
    int RootWindow(Set own, Set opp, const std::array<Move, 32>& list, int count, int empties,
                   int alpha, int beta, int& bestCell) {
        int best = -kInfinity;
        for (int i = 0; i < count && !stopped; ++i) {
            const Move& move = list[i];
            const int value = MoveValue(own, opp, move, i == 0, alpha, beta, empties);
            if (stopped) break;
            if (value > best) {
                best = value;
                bestCell = move.cell;
                if (value > alpha) {
                    alpha = value;
                    if (alpha >= beta) break;
                }
            }
        }
        return best;
    }

    Solution Root(Set own, Set opp, const Limits& newLimits) {
        limits = newLimits;
        stopped = false;
        // The root is a position visited too.
        nodes = 1;
        nextStopCheck = kStopCheckNodes;
        if (limits.time) deadline = std::chrono::steady_clock::now() + *limits.time;
        Solution solution;
        const int empties = 64 - Count(own | opp);
        const Set moves = bits::Moves(own, opp);
        if (moves == 0) {
            // A pass, or the end: the score is the other side's, turned round.
            solution.score =
                bits::Moves(opp, own) == 0
                    ? bits::FinalScore(own, opp)
                    : -Child(opp, own, bits::Moves(opp, own), -kInfinity, kInfinity, empties, true);
        } else {
            std::array<Move, 32> list;
            int tableMove = -1;
            if (const Entry* entry = Probe(own, opp))
                tableMove = entry->move == kNoMove ? -1 : entry->move;
            const int count = ListMoves(own, opp, moves, empties, tableMove, list);
            std::stable_sort(list.begin(), list.begin() + count,
                             [](const Move& a, const Move& b) { return a.order > b.order; });
            // A window around a guess of the evaluation cuts far more than the full one; when
            // the score falls outside, the search is run again on that side, the table keeping
            // most of the work. With few empties the whole search costs less than the guess.
            int low = -kInfinity;
            int high = kInfinity;
            if (empties >= kEvaluationSortEmpties) {
                const int guess =
                    EvaluationSearch(own, opp, kGuessDepth, -kInfinity * 16, kInfinity * 16) / 16;
                const int even = guess - guess % 2;
                low = std::max(-kInfinity, even - kAspiration);
                high = std::min(kInfinity, even + kAspiration);
            }
            int alpha = 0;
            for (;;) {
                int bestCell = -1;
                const int value = RootWindow(own, opp, list, count, empties, low, high, bestCell);
                if (stopped) break;
                if (value <= low && low > -kInfinity) {
                    high = value + 1;
                    low = -kInfinity;
                } else if (value >= high && high < kInfinity) {
                    low = value - 1;
                    high = kInfinity;
                } else {
                    alpha = value;
                    solution.best = Square::OfCell(bestCell);
                    break;
                }
            }
            solution.score = alpha;
            if (!stopped)
                Store(own, opp, empties, -kInfinity, kInfinity, alpha, solution.best.Cell());
        }
        solution.complete = !stopped;
        solution.nodes = nodes;
        if (!solution.complete) {
            solution.score = 0;
            solution.best = Square{};
        }
        return solution;
    }
};

Solver::Solver(std::size_t tableBytes) : impl_(std::make_unique<Impl>(tableBytes)) {}
// Defined here because unique_ptr needs the whole of Impl to destroy it.
Solver::~Solver() = default;

Solution Solver::Solve(const Position& position, const Limits& limits) {
    const bool black = position.toMove == Side::Black;
    return Solve(black ? position.board.black : position.board.white,
                 black ? position.board.white : position.board.black, limits);
}

Solution Solver::Solve(std::uint64_t own, std::uint64_t opp, const Limits& limits) {
    return impl_->Root(own, opp, limits);
}

void Solver::ClearTable() { impl_->table.Clear(); }

std::size_t Solver::TableBytes() const { return impl_->table.size() * sizeof(Bucket); }

std::optional<int> BlackDiscsWithPerfectPlay(Solver& solver, const Position& position,
                                             const Limits& limits) {
    const Solution solution = solver.Solve(position, limits);
    if (!solution.complete) return std::nullopt;
    const int blackDifference = position.toMove == Side::Black ? solution.score : -solution.score;
    // Empty squares go to the winner, so both sides add up to 64 unless tied. White to move with a
    // score of 6 means -6 for Black, (64 - 6) / 2 = 29 discs.
    return (64 + blackDifference) / 2;
}

}  // namespace velmo::solve

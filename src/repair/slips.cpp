#include "repair/slips.h"

#include <algorithm>
#include <bit>
#include <string>

namespace velmo::repair {

namespace {

// How unlikely each slip is, as minus the natural log of how often it happens among the slips
// made copying a game (a swap of consecutive numbers is about one slip in five), added up over
// the edits of a repair. The frequencies are those of tests/support/slip_generator.cpp, which
// stands for the sheets directors see; the quality test measures the ranking on sheets it makes
// with another seed.
constexpr float kSwapNext = 1.5F;
constexpr float kSwapTwoApart = 2.8F;
constexpr float kSwapThreeApart = 3.7F;
// Further apart, the cost grows with the distance in numbers and on the board.
constexpr float kFarSwap = 5.2F;
constexpr float kFarSwapPerNumber = 0.03F;
constexpr float kFarSwapPerSquare = 0.1F;
constexpr float kDigit = 2.0F;
constexpr float kMisreadAny = 6.5F;  // a number read as one that no digit slip explains
constexpr float kReversed = 3.0F;
constexpr float kSkipped = 2.5F;
constexpr float kTwice = 2.7F;
constexpr float kMissing = 2.8F;
constexpr float kNeighbour = 2.5F;
constexpr float kMovedTwo = 3.6F;  // two squares from its own
constexpr float kMovedFar = 6.0F;  // any other empty square
constexpr float kStray = 3.6F;
constexpr float kShift = 3.2F;
constexpr float kShiftPerCell = 0.1F;
// A slip usually shows soon after it was made: each move between the edit and the first failure
// makes it a little less likely.
constexpr float kPerMoveBeforeFailure = 0.05F;
// The slips that may touch any square are tried only this close before the first failure: a far
// swap or a number on a far square almost always shows within a few moves of one of its numbers.
constexpr int kFarWindow = 8;

// Swaps of numbers further apart than this are far swaps.
constexpr int kNearNumbers = 3;

// Values in this range are move numbers and the ones just past 60 that shifted numbers give.
constexpr int kListed = kListedNumbers;

constexpr bool IsCentre(int cell) { return velmo::IsCentre(Square::OfCell(cell)); }

// The distance between two cells in king moves.
constexpr int Distance(int a, int b) {
    const int dr = a / 8 - b / 8;
    const int dc = a % 8 - b % 8;
    return std::max(dr < 0 ? -dr : dr, dc < 0 ? -dc : dc);
}

// 21 for 12: the number with its two digits the other way round, 0 when there is none.
constexpr int ReversedValue(int value) {
    if (value < 10 || value > 99) return 0;
    const int tens = value / 10;
    const int units = value % 10;
    return units == 0 || units == tens ? 0 : 10 * units + tens;
}

// The digits a handwritten digit is misread as.
constexpr std::array<const char*, 10> kMisread = {"689", "7",    "7",  "8",    "9",
                                                  "6",   "0895", "12", "0693", "0684"};

std::vector<int> MisreadValues(int value) {
    std::vector<int> out;
    if (value <= 0 || value >= kValueCap) return out;
    // Digit by digit from the first one written, each read as each digit it is mistaken for.
    int place = 1;
    while (place <= value / 10) place *= 10;
    for (; place > 0; place /= 10) {
        const int digit = value / place % 10;
        for (const char* p = kMisread[static_cast<std::size_t>(digit)]; *p != '\0'; ++p) {
            const int v = value + (*p - '0' - digit) * place;
            if (v >= 1 && v <= kMaxMove) out.push_back(v);
        }
    }
    return out;
}

// The words of an edit: a number as written, a cell by its square's name.
std::string NumberText(int value) { return std::to_string(value); }
std::string CellName(int cell) { return Square::OfCell(cell).Name(); }

// The lowest and highest number in [low, high] on the sheet, for "48 to 61".
std::pair<int, int> RangeOnSheet(const Values& values, int low, int high) {
    int lo = 0;
    int hi = 0;
    for (const std::int16_t v : values) {
        if (v < low || v > high) continue;
        if (lo == 0 || v < lo) lo = v;
        hi = std::max<int>(hi, v);
    }
    return {lo, hi};
}

// "48 to 61 go", "61 goes".
std::string RangeText(std::pair<int, int> range, const char* verb) {
    if (range.first == 0) return {};
    if (range.first == range.second) return NumberText(range.first) + " " + verb + "es";
    return NumberText(range.first) + " to " + NumberText(range.second) + " " + verb;
}

}  // namespace

Values ToValues(const SheetNumbers& numbers) {
    Values values{};
    for (std::size_t c = 0; c < 64; ++c) {
        const std::int64_t v = numbers[c];
        values[c] = v <= 0 ? 0 : static_cast<std::int16_t>(std::min<std::int64_t>(v, kValueCap));
    }
    return values;
}

SheetIndex IndexOf(const Values& values) {
    SheetIndex ix;
    ix.cellOf.fill(-1);
    // Bit n of `seen`: number n is on the sheet; of `repeated`: on more than one cell.
    std::uint64_t seen = 0;
    std::uint64_t repeated = 0;
    static_assert(kMaxMove < 63, "the move numbers fit a 64-bit mask");
    for (int c = 0; c < 64; ++c) {
        const int v = values[static_cast<std::size_t>(c)];
        if (v <= 0) continue;
        ix.highest = std::max(ix.highest, v);
        if (v > kMaxMove) {
            ++ix.over60;
            continue;
        }
        ix.cellOf[static_cast<std::size_t>(v)] = static_cast<std::int8_t>(c);
        ++ix.count[static_cast<std::size_t>(v)];
        const std::uint64_t bit = std::uint64_t{1} << v;
        repeated |= seen & bit;
        seen |= bit;
    }
    const int last = std::min(ix.highest, kMaxMove);
    // Bit n for each number up to the last that no cell or several cells carry.
    const std::uint64_t upToLast = ((std::uint64_t{1} << (last + 1)) - 1) & ~std::uint64_t{1};
    const std::uint64_t broken = (~seen | repeated) & upToLast;
    ix.firstBroken = broken == 0 ? last + 1 : std::countr_zero(broken);
    ix.problems = ix.over60 + std::popcount(broken);
    return ix;
}

std::vector<SlipRepair> Candidates(const Values& values, const SheetIndex& ix, int failure,
                                   const std::array<Position, kMaxMove + 1>& positions,
                                   float maxCost) {
    const int last = std::min(ix.highest, kMaxMove);
    const bool anywhere = failure > kMaxMove;
    // Edits must change a number up to here; positions are known after moves up to `known`.
    const int reach = anywhere ? kMaxMove + 1 : failure;
    const int known = anywhere ? last : failure - 1;
    std::vector<SlipRepair> out;

    // Whether number n can be played on `cell` after the unchanged moves before it. An edit whose
    // first changed number is n fails there when it cannot, which is no further than the failure
    // when n is before it; at the failure itself, an edit that puts numbers in order still gets
    // further.
    // The squares number n may be played on, as the replay plays it: the side to move's moves,
    // or the other side's when the side to move has none. Worked out when first asked.
    std::array<std::uint64_t, kMaxMove + 1> playableSquares{};
    std::array<bool, kMaxMove + 1> playableKnown{};
    auto playable = [&](int n, int cell) {
        if (n - 1 > known || n < 1 || n >= failure) return true;
        const auto at = static_cast<std::size_t>(n - 1);
        if (!playableKnown[at]) {
            playableSquares[at] = positions[at].PlayableSquares();
            playableKnown[at] = true;
        }
        return ((playableSquares[at] >> cell) & 1U) != 0;
    };
    // `shows` is the number nearest the failure that the edit changes, where the slip would
    // have shown: `first` but for far swaps.
    auto add = [&](Edit::Kind kind, int a, int b, int value, float cost, int first,
                   bool over60 = false, int shows = 0) {
        if (first > reach && !over60) return;
        if (shows == 0) shows = first;
        if (!anywhere && shows <= failure)
            cost += kPerMoveBeforeFailure * static_cast<float>(failure - shows);
        if (cost > maxCost) return;
        out.push_back({kind, static_cast<std::int8_t>(a), static_cast<std::int8_t>(b),
                       static_cast<std::int16_t>(value), cost, over60});
    };
    auto at = [&](int cell) -> int { return values[static_cast<std::size_t>(cell)]; };
    // An edit of this cost whose first changed number is `first` would cost more than wanted:
    // not worth the look at the board.
    auto tooDear = [&](float cost, int first) {
        if (!anywhere && first <= failure)
            cost += kPerMoveBeforeFailure * static_cast<float>(failure - first);
        return cost > maxCost;
    };

    // The slips that may be made on any square are tried only a few moves before the failure.
    auto nearFailure = [&](int first) { return anywhere || first + kFarWindow >= failure; };

    for (int a = 0; a < 64; ++a) {
        const int va = at(a);
        if (va <= 0) continue;

        // Swaps, the lower number first.
        if (!IsCentre(a)) {
            for (int b = 0; b < 64; ++b) {
                const int vb = at(b);
                if (vb <= va || vb > kListed || IsCentre(b)) continue;
                const int apart = vb - va;
                if (apart > kNearNumbers && maxCost < kFarSwap) continue;
                const float cost = apart == 1   ? kSwapNext
                                   : apart == 2 ? kSwapTwoApart
                                                : kSwapThreeApart;
                if (apart <= kNearNumbers && tooDear(cost, va)) continue;
                if (va <= kMaxMove && !playable(va, b)) continue;
                if (apart <= kNearNumbers) {
                    add(Edit::Kind::Swap, a, b, 0, cost, va);
                } else if (nearFailure(va) ||
                           (vb + kFarWindow >= failure && vb <= failure + kFarWindow)) {
                    // A far swap whose first move is legal shows only later, often near its
                    // second number.
                    const int shows = nearFailure(va) ? va : std::min(vb, failure);
                    add(Edit::Kind::FarSwap, a, b, 0,
                        kFarSwap + kFarSwapPerNumber * static_cast<float>(apart - kNearNumbers) +
                            kFarSwapPerSquare * static_cast<float>(Distance(a, b)),
                        va, false, shows);
                }
            }
        }

        // The number belongs on an empty square: beside it, two squares away, or anywhere.
        if (va <= kMaxMove) {
            for (int b = 0; b < 64; ++b) {
                if (b == a || at(b) != 0 || IsCentre(b)) continue;
                const int distance = Distance(a, b);
                if (distance > 1 && !nearFailure(va)) continue;
                const float cost = distance == 1   ? kNeighbour
                                   : distance == 2 ? kMovedTwo
                                                   : kMovedFar;
                if (tooDear(cost, va) || !playable(va, b)) continue;
                add(distance == 1 ? Edit::Kind::Neighbour : Edit::Kind::Moved, a, b, 0, cost, va);
            }
        }

        // A misread number past 60, or one of two cells with the same number misread where a
        // number is missing, shows itself: it may be put right wherever it stands, and so may a
        // number written twice, a stray one of two and a number skipped.
        const bool repeated = va <= kMaxMove && ix.count[static_cast<std::size_t>(va)] > 1;
        auto misread = [&](Edit::Kind kind, int v, float cost) {
            const bool fillsGap = ix.count[static_cast<std::size_t>(v)] == 0 && v <= last;
            if (v < va && fillsGap && !playable(v, a)) return;
            add(kind, a, -1, v, cost, std::min(v, va), va > kMaxMove || (repeated && fillsGap));
        };
        const std::vector<int> digitSlips = MisreadValues(va);
        for (const int v : digitSlips) misread(Edit::Kind::Digit, v, kDigit);
        const int reversed = ReversedValue(va);
        if (reversed >= 1 && reversed <= kMaxMove)
            misread(Edit::Kind::Reversed, reversed, kReversed);
        // A number that is out of place however it is read may stand for any missing one.
        if ((repeated || (va > kMaxMove && va < kValueCap)) && maxCost >= kMisreadAny) {
            for (int v = 1; v <= last; ++v) {
                if (ix.count[static_cast<std::size_t>(v)] != 0 || v == reversed ||
                    std::find(digitSlips.begin(), digitSlips.end(), v) != digitSlips.end())
                    continue;
                misread(Edit::Kind::Digit, v, kMisreadAny);
            }
        }

        if (repeated) add(Edit::Kind::Twice, a, -1, 0, kTwice, va, true);
        if (repeated || va > kMaxMove || va == ix.highest || IsCentre(a)) {
            add(Edit::Kind::Stray, a, -1, 0, kStray, std::min(va, kMaxMove + 1),
                va > kMaxMove || repeated);
        }
    }

    // A run of two or more numbers of a row or column written one square over: each goes back
    // one square, into the empty square at the run's end, and the square at its start empties.
    for (const int step : {1, -1, 8, -8}) {
        if (maxCost < kShift) break;
        const bool alongRow = step == 1 || step == -1;
        for (int end = 0; end < 64; ++end) {
            // `end` is the run's last cell in the direction of the step; the cell after it must
            // be empty and on the same row or column.
            const int into = end + step;
            if (into < 0 || into >= 64 || (alongRow && into / 8 != end / 8)) continue;
            if (at(into) != 0 || IsCentre(into)) continue;
            int lowest = kListed + 1;
            for (int start = end, length = 1;; start -= step, ++length) {
                if (start < 0 || start >= 64 || (alongRow && start / 8 != end / 8)) break;
                const int v = at(start);
                if (v <= 0 || v > kListed || IsCentre(start)) break;
                lowest = std::min(lowest, v);
                if (length < 2) continue;
                // The lowest number lands on the cell after the one it stands on.
                int landing = -1;
                for (int c = start; c != into; c += step) {
                    if (at(c) == lowest) landing = c + step;
                }
                // Few runs have room to move, so they are tried however far before the failure.
                if (lowest <= kMaxMove && !playable(lowest, landing)) continue;
                add(Edit::Kind::Shift, start, end, step,
                    kShift + kShiftPerCell * static_cast<float>(length), lowest);
            }
        }
    }

    for (int k = 1; k <= last; ++k) {
        if (ix.count[static_cast<std::size_t>(k)] == 0)
            add(Edit::Kind::Skipped, -1, -1, k, kSkipped, k, true);
    }

    // A move not written at all: an empty square takes it, the numbers from it on go up by one.
    for (int b = 0; b < 64; ++b) {
        if (at(b) != 0 || IsCentre(b)) continue;
        for (int k = 1; k <= std::min({reach, last + 1, kMaxMove}); ++k) {
            if (!tooDear(kMissing, k) && playable(k, b))
                add(Edit::Kind::Missing, -1, b, k, kMissing, k);
        }
    }
    return out;
}

int ApplySlipRepair(Values& values, const SlipRepair& r) {
    int first = kMaxMove + 1;
    auto set = [&](int cell, int value) {
        std::int16_t& v = values[static_cast<std::size_t>(cell)];
        if (v == value) return;
        if (v >= 1 && v <= kMaxMove) first = std::min<int>(first, v);
        if (value >= 1 && value <= kMaxMove) first = std::min(first, value);
        v = static_cast<std::int16_t>(value);
    };
    switch (r.kind) {
        case Edit::Kind::Swap:
        case Edit::Kind::FarSwap: {
            const int va = values[static_cast<std::size_t>(r.a)];
            set(r.a, values[static_cast<std::size_t>(r.b)]);
            set(r.b, va);
            break;
        }
        case Edit::Kind::Neighbour:
        case Edit::Kind::Moved:
            set(r.b, values[static_cast<std::size_t>(r.a)]);
            set(r.a, 0);
            break;
        case Edit::Kind::Digit:
        case Edit::Kind::Reversed:
            set(r.a, r.value);
            break;
        case Edit::Kind::Shift: {
            // From the run's end, so no number is written over before it moves.
            const int first = static_cast<std::uint8_t>(r.a);
            const int last = static_cast<std::uint8_t>(r.b);
            for (int c = last; c != first - r.value; c -= r.value)
                set(c + r.value, values[static_cast<std::size_t>(c)]);
            set(first, 0);
            break;
        }
        case Edit::Kind::Skipped:
            for (int c = 0; c < 64; ++c) {
                const int v = values[static_cast<std::size_t>(c)];
                if (v > r.value && v <= kListed) set(c, v - 1);
            }
            break;
        case Edit::Kind::Twice: {
            const int k = values[static_cast<std::size_t>(r.a)];
            for (int c = 0; c < 64; ++c) {
                const int v = values[static_cast<std::size_t>(c)];
                if (c != r.a && v > k && v <= kMaxMove) set(c, v + 1);
            }
            set(r.a, k + 1);
            break;
        }
        case Edit::Kind::Missing:
            for (int c = 0; c < 64; ++c) {
                const int v = values[static_cast<std::size_t>(c)];
                if (v >= r.value && v <= kMaxMove) set(c, v + 1);
            }
            set(r.b, r.value);
            break;
        case Edit::Kind::Stray:
            set(r.a, 0);
            break;
    }
    return first;
}

Edit DescribeAndApply(Values& values, const SlipRepair& r, const SheetNumbers& original) {
    const Values before = values;
    auto at = [&](int cell) -> int { return before[static_cast<std::size_t>(cell)]; };
    // No edit writes a capped value, so a cell holding one still holds the sheet's own number.
    auto shown = [&](int cell) {
        return at(cell) == kValueCap ? std::to_string(original[static_cast<std::size_t>(cell)])
                                     : NumberText(at(cell));
    };
    Edit edit{r.kind, {}, {}};
    switch (r.kind) {
        case Edit::Kind::Swap:
        case Edit::Kind::FarSwap:
            edit.text = "swap " + NumberText(at(r.a)) + " on " + CellName(r.a) + " and " +
                        NumberText(at(r.b)) + " on " + CellName(r.b);
            break;
        case Edit::Kind::Neighbour:
        case Edit::Kind::Moved:
            edit.text =
                "move " + NumberText(at(r.a)) + " from " + CellName(r.a) + " to " + CellName(r.b);
            break;
        case Edit::Kind::Digit:
            edit.text =
                "read " + shown(r.a) + " on " + CellName(r.a) + " as " + NumberText(r.value);
            break;
        case Edit::Kind::Reversed:
            edit.text = CellName(r.a) + ": " + shown(r.a) + " should be " + NumberText(r.value) +
                        ", its digits the other way round";
            break;
        case Edit::Kind::Shift: {
            const bool alongRow = r.value == 1 || r.value == -1;
            const int first = std::min<int>(r.a, r.b);
            const int last = std::max<int>(r.a, r.b);
            const char* way = r.value == 1    ? "right"
                              : r.value == -1 ? "left"
                              : r.value == 8  ? "down"
                                              : "up";
            edit.text =
                (alongRow ? "row " + std::to_string(r.a / 8 + 1)
                          : std::string("column ") + static_cast<char>('A' + r.a % 8)) +
                ", " + CellName(first) + " to " + CellName(last) + ": every number one square " +
                (r.value == 1 || r.value == -1 ? std::string("to the ") + way : std::string(way));
            break;
        }
        case Edit::Kind::Skipped: {
            const std::string range = RangeText(RangeOnSheet(before, r.value + 1, kListed), "go");
            edit.text = NumberText(r.value) + " was skipped: " + range + " down by one";
            break;
        }
        case Edit::Kind::Twice: {
            const int k = at(r.a);
            const std::string range = RangeText(RangeOnSheet(before, k + 1, kMaxMove), "go");
            edit.text = NumberText(k) + " is written twice: " + NumberText(k) + " on " +
                        CellName(r.a) + " becomes " + NumberText(k + 1);
            if (!range.empty()) edit.text += ", and " + range + " up by one";
            break;
        }
        case Edit::Kind::Missing: {
            const std::string range = RangeText(RangeOnSheet(before, r.value, kMaxMove), "go");
            edit.text = "move " + NumberText(r.value) + " was not written: " + NumberText(r.value) +
                        " on " + CellName(r.b);
            if (!range.empty()) edit.text += ", and " + range + " up by one";
            break;
        }
        case Edit::Kind::Stray:
            edit.text = "clear the stray " + shown(r.a) + " on " + CellName(r.a);
            break;
    }
    ApplySlipRepair(values, r);
    for (int c = 0; c < 64; ++c) {
        if (values[static_cast<std::size_t>(c)] != before[static_cast<std::size_t>(c)]) {
            edit.cells.push_back({c, values[static_cast<std::size_t>(c)]});
        }
    }
    return edit;
}

}  // namespace velmo::repair

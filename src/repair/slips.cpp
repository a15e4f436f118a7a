#include "repair/slips.h"

#include <algorithm>
#include <string>

namespace velmo::repair {

namespace {

// How unlikely each slip is, as a cost added up over the edits of a repair: two consecutive
// numbers swapped is the commonest slip on paper, a stray number the rarest. The weights were
// set on the tournament games with slips of each kind injected (tests/repair).
constexpr float kSwapNext = 1.0F;
constexpr float kSwapTwoApart = 2.0F;
constexpr float kSwapThreeApart = 2.6F;
constexpr float kSwapNeighbours = 3.2F;  // far numbers on neighbouring squares
constexpr float kDigit = 1.6F;
constexpr float kSkipped = 1.2F;
constexpr float kTwice = 1.3F;
constexpr float kMissing = 1.5F;
constexpr float kNeighbour = 2.2F;
constexpr float kStray = 2.8F;
// A slip usually shows soon after it was made: each move between the edit and the first failure
// makes it a little less likely.
constexpr float kPerMoveBeforeFailure = 0.03F;

// Swaps of numbers further apart than this are tried only on neighbouring squares.
constexpr int kNearNumbers = 3;

// Values in this range are move numbers and the ones just past 60 that shifted numbers give.
constexpr int kListed = kListedNumbers;

constexpr bool IsCentre(int cell) { return velmo::IsCentre(Square::OfCell(cell)); }

constexpr bool AreNeighbours(int a, int b) {
    const int dr = a / 8 - b / 8;
    const int dc = a % 8 - b % 8;
    return a != b && dr >= -1 && dr <= 1 && dc >= -1 && dc <= 1;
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
    }
    const int last = std::min(ix.highest, kMaxMove);
    ix.firstBroken = last + 1;
    ix.problems = ix.over60;
    for (int n = last; n >= 1; --n) {
        if (ix.count[static_cast<std::size_t>(n)] != 1) {
            ix.firstBroken = n;
            ++ix.problems;
        }
    }
    return ix;
}

std::vector<SlipRepair> Candidates(const Values& values, const SheetIndex& ix, int failure,
                                   const std::array<Position, kMaxMove + 1>& positions) {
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
    auto add = [&](Edit::Kind kind, int a, int b, int value, float cost, int first,
                   bool over60 = false) {
        if (first > reach && !over60) return;
        if (!anywhere && first <= failure)
            cost += kPerMoveBeforeFailure * static_cast<float>(failure - first);
        out.push_back({kind, static_cast<std::int8_t>(a), static_cast<std::int8_t>(b),
                       static_cast<std::int16_t>(value), cost, over60});
    };
    auto at = [&](int cell) -> int { return values[static_cast<std::size_t>(cell)]; };

    for (int a = 0; a < 64; ++a) {
        const int va = at(a);
        if (va <= 0) continue;

        // Swaps, the lower number first.
        if (!IsCentre(a)) {
            for (int b = 0; b < 64; ++b) {
                const int vb = at(b);
                if (vb <= va || vb > kListed || IsCentre(b)) continue;
                const int apart = vb - va;
                float cost = kSwapNeighbours;
                if (apart == 1) {
                    cost = kSwapNext;
                } else if (apart == 2) {
                    cost = kSwapTwoApart;
                } else if (apart <= kNearNumbers) {
                    cost = kSwapThreeApart;
                } else if (!AreNeighbours(a, b)) {
                    continue;
                }
                if (va <= kMaxMove && !playable(va, b)) continue;
                add(Edit::Kind::Swap, a, b, 0, cost, va);
            }
        }

        // The number belongs on an empty neighbouring square.
        if (va <= kMaxMove) {
            for (int b = 0; b < 64; ++b) {
                if (!AreNeighbours(a, b) || at(b) != 0 || IsCentre(b) || !playable(va, b)) continue;
                add(Edit::Kind::Neighbour, a, b, 0, kNeighbour, va);
            }
        }

        // A misread number past 60, or one of two cells with the same number misread where a
        // number is missing, shows itself: it may be put right wherever it stands, and so may a
        // number written twice, a stray one of two and a number skipped.
        const bool repeated = va <= kMaxMove && ix.count[static_cast<std::size_t>(va)] > 1;
        for (const int v : MisreadValues(va)) {
            const bool fillsGap = ix.count[static_cast<std::size_t>(v)] == 0 && v <= last;
            if (v < va && fillsGap && !playable(v, a)) continue;
            add(Edit::Kind::Digit, a, -1, v, kDigit, std::min(v, va),
                va > kMaxMove || (repeated && fillsGap));
        }

        if (repeated) add(Edit::Kind::Twice, a, -1, 0, kTwice, va, true);
        if (repeated || va > kMaxMove || va == ix.highest || IsCentre(a)) {
            add(Edit::Kind::Stray, a, -1, 0, kStray, std::min(va, kMaxMove + 1),
                va > kMaxMove || repeated);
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
            if (playable(k, b)) add(Edit::Kind::Missing, -1, b, k, kMissing, k);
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
        case Edit::Kind::Swap: {
            const int va = values[static_cast<std::size_t>(r.a)];
            set(r.a, values[static_cast<std::size_t>(r.b)]);
            set(r.b, va);
            break;
        }
        case Edit::Kind::Neighbour:
            set(r.b, values[static_cast<std::size_t>(r.a)]);
            set(r.a, 0);
            break;
        case Edit::Kind::Digit:
            set(r.a, r.value);
            break;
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
            edit.text = "swap " + NumberText(at(r.a)) + " on " + CellName(r.a) + " and " +
                        NumberText(at(r.b)) + " on " + CellName(r.b);
            break;
        case Edit::Kind::Neighbour:
            edit.text =
                "move " + NumberText(at(r.a)) + " from " + CellName(r.a) + " to " + CellName(r.b);
            break;
        case Edit::Kind::Digit:
            edit.text = "read " + NumberText(at(r.a)) + " on " + CellName(r.a) + " as " +
                        NumberText(r.value);
            break;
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

/*
 * Puts one copying slip on a sheet of numbers, and tells whether a sheet gives itself away as
 * wrong. InjectSlip first lists the cells by number, then picks a place with the caller's random
 * engine and edits the sheet directly. ShowsSlip builds the same list for gaps and duplicates, and
 * replays the sheet for what the numbers alone can't show. The same seed and the same order of
 * calls give the same picks on one standard library.
 */
#include "slip_injection.h"

#include <algorithm>
#include <vector>

namespace velmo::test {

namespace {

// Both ends are included, so picking an index needs size - 1, and the list must not be empty.
int Pick(std::mt19937& random, int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
}

// Cells by number, and the highest number.
struct Numbers {
    // Slot v lists the cells that hold v: none is a gap, two or more a duplicate. Slot 0 stays
    // empty.
    std::vector<std::vector<int>> cells = std::vector<std::vector<int>>(kListedNumbers + 2);
    int highest = 0;
};

Numbers Index(const SheetNumbers& sheet) {
    Numbers n;
    for (int c = 0; c < 64; ++c) {
        const auto v = sheet[static_cast<std::size_t>(c)];
        // Zero and numbers past the list have no slot and don't count towards the highest.
        if (v < 1 || v > kListedNumbers) continue;
        n.cells[static_cast<std::size_t>(v)].push_back(c);
        n.highest = std::max(n.highest, static_cast<int>(v));
    }
    return n;
}

// A cell holding a number, chosen at random; -1 when there is none.
int NumberedCell(const SheetNumbers& sheet, std::mt19937& random) {
    // Cells are gathered, not numbers, so a number written twice is twice as likely to be picked.
    std::vector<int> cells;
    for (int c = 0; c < 64; ++c) {
        if (sheet[static_cast<std::size_t>(c)] >= 1 &&
            sheet[static_cast<std::size_t>(c)] <= kMaxMove)
            cells.push_back(c);
    }
    return cells.empty() ? -1
                         : cells[static_cast<std::size_t>(
                               Pick(random, 0, static_cast<int>(cells.size()) - 1))];
}

// Moves every listed number from `from` upwards by the same step and leaves the lower ones alone.
void Shift(SheetNumbers& sheet, std::int64_t from, int by) {
    for (auto& v : sheet) {
        if (v >= from && v <= kListedNumbers) v += by;
    }
}

// Entry d holds the digits that d may be misread as, each equally likely: a 6 turns into 0, 8, 9
// or 5. No entry holds its own digit, so a misreading always changes the number.
constexpr const char* kMisread[10] = {"689", "7", "7", "8", "9", "6", "0895", "12", "0693", "0684"};

}  // namespace

const char* SlipName(Slip slip) {
    switch (slip) {
        case Slip::Swap:
            return "swap";
        case Slip::Neighbour:
            return "neighbour";
        case Slip::Digit:
            return "digit";
        case Slip::Skipped:
            return "skipped";
        case Slip::Twice:
            return "twice";
        case Slip::Missing:
            return "missing";
        case Slip::Stray:
            return "stray";
        case Slip::Reversed:
            return "reversed";
        case Slip::Shift:
            return "shift";
        case Slip::FarSwap:
            return "far_swap";
        case Slip::Moved:
            return "moved";
    }
    return "?";
}

bool InjectSlip(SheetNumbers& sheet, Slip slip, std::mt19937& random) {
    // The list is taken before the edit and not updated. Each case makes its failing returns
    // before its first write, which keeps the sheet unchanged on false.
    const Numbers n = Index(sheet);
    switch (slip) {
        case Slip::Swap: {
            // Mostly the next number, sometimes two or three on.
            const int roll = Pick(random, 0, 9);
            // Rolls 0 to 6 give the next number, 7 and 8 the one after it, 9 the third: 70, 20 and
            // 10 percent.
            const int apart = roll < 7 ? 1 : roll < 9 ? 2 : 3;
            const int a = NumberedCell(sheet, random);
            if (a < 0) return false;
            const auto& others =
                n.cells[static_cast<std::size_t>(sheet[static_cast<std::size_t>(a)] + apart)];
            // Happens near the end of the game: from the last number there is no later one to swap
            // with.
            if (others.empty()) return false;
            std::swap(sheet[static_cast<std::size_t>(a)],
                      sheet[static_cast<std::size_t>(others.front())]);
            return true;
        }
        case Slip::Neighbour: {
            const int a = NumberedCell(sheet, random);
            if (a < 0) return false;
            std::vector<int> empty;
            for (int dr = -1; dr <= 1; ++dr) {
                for (int dc = -1; dc <= 1; ++dc) {
                    const int r = a / 8 + dr;
                    const int c = a % 8 + dc;
                    // The cell itself needs no test of its own, since its number is above 0 and
                    // rules it out.
                    if (r < 0 || r > 7 || c < 0 || c > 7 ||
                        sheet[static_cast<std::size_t>(8 * r + c)] > 0)
                        continue;
                    empty.push_back(8 * r + c);
                }
            }
            if (empty.empty()) return false;
            const int b = empty[static_cast<std::size_t>(
                Pick(random, 0, static_cast<int>(empty.size()) - 1))];
            sheet[static_cast<std::size_t>(b)] = sheet[static_cast<std::size_t>(a)];
            sheet[static_cast<std::size_t>(a)] = 0;
            return true;
        }
        case Slip::Digit: {
            const int a = NumberedCell(sheet, random);
            if (a < 0) return false;
            std::string digits = std::to_string(sheet[static_cast<std::size_t>(a)]);
            const auto at =
                static_cast<std::size_t>(Pick(random, 0, static_cast<int>(digits.size()) - 1));
            const std::string others = kMisread[digits[at] - '0'];
            digits[at] = others[static_cast<std::size_t>(
                Pick(random, 0, static_cast<int>(others.size()) - 1))];
            sheet[static_cast<std::size_t>(a)] = std::stoll(digits);
            return true;
        }
        case Slip::Skipped: {
            if (n.highest < 1) return false;
            // With a pick of 5, the old 5 becomes 6, 6 becomes 7 and so on, and no cell holds 5.
            Shift(sheet, Pick(random, 1, n.highest), 1);
            return true;
        }
        case Slip::Twice: {
            if (n.highest < 2) return false;
            const int k = Pick(random, 1, n.highest - 1);
            const auto& next = n.cells[static_cast<std::size_t>(k + 1)];
            if (next.empty()) return false;
            // With k = 4, the cell of 5 now also says 4, and the shift turns 6 into 5 and 7 into
            // 6. The duplicate is left without a gap after it.
            sheet[static_cast<std::size_t>(next.front())] = k;
            Shift(sheet, k + 2, -1);
            return true;
        }
        case Slip::Missing: {
            if (n.highest < 1) return false;
            const int k = Pick(random, 1, n.highest);
            // Clears every cell with the number, then closes the gap: with k = 4, the old 5
            // becomes 4.
            for (const int c : n.cells[static_cast<std::size_t>(k)])
                sheet[static_cast<std::size_t>(c)] = 0;
            Shift(sheet, k + 1, -1);
            return true;
        }
        case Slip::Stray: {
            std::vector<int> empty;
            for (int c = 0; c < 64; ++c) {
                if (sheet[static_cast<std::size_t>(c)] <= 0) empty.push_back(c);
            }
            if (empty.empty()) return false;
            const int c = empty[static_cast<std::size_t>(
                Pick(random, 0, static_cast<int>(empty.size()) - 1))];
            // The number is free of what the sheet holds, so it may repeat a move or lie beyond
            // the last one.
            sheet[static_cast<std::size_t>(c)] = Pick(random, 1, kListedNumbers);
            return true;
        }
        // The wider slips are made by the slip generator.
        case Slip::Reversed:
        case Slip::Shift:
        case Slip::FarSwap:
        case Slip::Moved:
            return false;
    }
    return false;
}

// False doesn't prove the copy right: two swapped moves can still replay to the end, and without
// the paper's result nothing else tells.
bool ShowsSlip(const SheetNumbers& sheet, std::optional<DiscCount> paper) {
    const Numbers n = Index(sheet);
    for (const auto v : sheet) {
        if (v > kMaxMove) return true;
    }
    for (int k = 1; k <= n.highest; ++k) {
        // The list leaves out numbers beyond its range, which is why the loop above looks at the
        // sheet itself.
        if (n.cells[static_cast<std::size_t>(k)].size() != 1) return true;
    }
    const Replay replay = ReplaySheet(sheet);
    if (replay.movesPlayed < n.highest) return true;
    // The empties go to the winner before comparing, as in a recorded result. An empty `paper`
    // gives false.
    return paper && ScoreWithEmpties(replay.discs) != *paper;
}

}  // namespace velmo::test

/*
 * Puts one random copying slip on a sheet of 64 numbers, where 0 is an empty cell. MakeSlip draws
 * a kind by weight and hands it to Make, which draws a number through PickNumber and tries the
 * slip at that number's cell. Make returns false before it has written anything, so MakeSlip can
 * simply draw again on the same sheet. Every draw comes from the one generator random_, which also
 * moves on in failed tries, so adding or reordering a draw changes the slips a seed gives.
 */
#include "slip_generator.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "rules/square.h"

namespace velmo::test {

namespace {

// How often each kind of slip is made, out of a thousand.
struct KindWeight {
    // Make compares this text, so a name it does not know is refused each time it is drawn.
    const char* kind;
    int weight;
};
// The weights steer the draw, not the outcome: a kind that often finds no place is redrawn, and so
// turns up less often than its weight says.
constexpr KindWeight kKinds[] = {
    {"swap", 200},     {"swap_near", 70}, {"far_swap", 60}, {"neighbour", 80}, {"moved", 50},
    {"moved_far", 20}, {"digit", 140},    {"misread", 20},  {"reversed", 60},  {"skipped", 80},
    {"twice", 70},     {"missing", 60},   {"stray", 30},    {"shift", 60},
};

// Handwritten digits and what they are read as, with how often, out of a hundred misreadings.
struct Confusion {
    int from;
    int to;
    int weight;
};
// Only the rows for the digit at hand compete. A 1 is read as 7 with weight 15 or as 4 with weight
// 4, so as 7 in 15 of 19 cases.
constexpr Confusion kConfusions[] = {
    {1, 7, 15}, {7, 1, 14}, {4, 9, 10}, {9, 4, 9}, {3, 8, 7}, {8, 3, 5},
    {5, 6, 7},  {6, 5, 5},  {0, 6, 5},  {6, 0, 4}, {2, 7, 4}, {7, 2, 2},
    {1, 4, 4},  {5, 3, 3},  {2, 3, 2},  {0, 8, 2}, {9, 8, 1}, {8, 0, 1},
};

int Pick(std::mt19937& random, int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
}

// With a number written twice the first cell in row order is given; -1 means the sheet lacks it.
int CellOf(const SheetNumbers& sheet, std::int64_t number) {
    for (int c = 0; c < 64; ++c) {
        if (sheet[static_cast<std::size_t>(c)] == number) return c;
    }
    return -1;
}

// The cap keeps a misread number beyond the last possible move from stretching the range
// PickNumber draws from. An empty sheet gives 0.
int Highest(const SheetNumbers& sheet) {
    std::int64_t highest = 0;
    for (const auto v : sheet) highest = std::max(highest, v);
    return static_cast<int>(std::min<std::int64_t>(highest, kMaxMove));
}

// Steps of a chess king: cells 0 and 9 touch diagonally and are 1 apart, cells 0 and 2 are 2
// apart.
int Distance(int a, int b) { return std::max(std::abs(a / 8 - b / 8), std::abs(a % 8 - b % 8)); }

// The centre squares hold the starting discs and take no move, so they do not count as free
// although they carry no number.
bool Free(const SheetNumbers& sheet, int cell) {
    return sheet[static_cast<std::size_t>(cell)] == 0 && !IsCentre(Square::OfCell(cell));
}

// Moves every number from `from` up by `by`.
void Renumber(SheetNumbers& sheet, std::int64_t from, int by) {
    for (auto& v : sheet) {
        if (v >= from) v += by;
    }
}

}  // namespace

int SlipGenerator::PickNumber(const SheetNumbers& sheet) {
    const int highest = Highest(sheet);
    if (highest < 1) return 0;
    // Weight 20 + n: move 50 is a slip about twice as often as move 5.
    std::vector<int> weights;
    for (int n = 1; n <= highest; ++n) weights.push_back(20 + n);
    std::discrete_distribution<int> pick(weights.begin(), weights.end());
    // The distribution counts from 0, while the first weight belongs to number 1. The number drawn
    // may be absent from the sheet; Make then finds no cell and refuses.
    return pick(random_) + 1;
}

std::string SlipGenerator::MakeSlip(SheetNumbers& sheet) {
    std::vector<int> weights;
    for (const KindWeight& k : kKinds) weights.push_back(k.weight);
    std::discrete_distribution<std::size_t> pick(weights.begin(), weights.end());
    // The bound ends the loop on a sheet that allows no slip, such as an empty one, where the
    // result is an empty string.
    for (int tries = 0; tries < 1000; ++tries) {
        const std::string kind = kKinds[pick(random_)].kind;
        if (Make(kind, sheet)) return kind;
    }
    return {};
}

bool SlipGenerator::Make(const std::string& kind, SheetNumbers& sheet) {
    const int n = PickNumber(sheet);
    if (n == 0) return false;
    const int cell = CellOf(sheet, n);
    if (cell < 0) return false;
    // A reference into the sheet: assigning to it rewrites the cell, while n keeps the number that
    // stood there.
    auto& at = sheet[static_cast<std::size_t>(cell)];
    const int highest = Highest(sheet);

    if (kind == "swap" || kind == "swap_near" || kind == "far_swap") {
        // Near swaps are 2 apart in three of five draws and 3 apart in the others.
        const int apart = kind == "swap"        ? 1
                          : kind == "swap_near" ? (Pick(random_, 0, 4) < 3 ? 2 : 3)
                                                : Pick(random_, 4, 25);
        // The partner is the higher number, so a number close to the end of the game may have
        // none.
        const int other = CellOf(sheet, n + apart);
        if (other < 0) return false;
        std::swap(at, sheet[static_cast<std::size_t>(other)]);
        return true;
    }
    if (kind == "neighbour" || kind == "moved" || kind == "moved_far") {
        std::vector<int> to;
        for (int c = 0; c < 64; ++c) {
            const int d = Distance(c, cell);
            // The three kinds are rings around the cell: touching it, two squares away, and
            // anything farther.
            const bool fits = kind == "neighbour" ? d == 1 : kind == "moved" ? d == 2 : d >= 3;
            if (fits && Free(sheet, c)) to.push_back(c);
        }
        if (to.empty()) return false;
        sheet[static_cast<std::size_t>(
            to[static_cast<std::size_t>(Pick(random_, 0, static_cast<int>(to.size()) - 1))])] = n;
        at = 0;
        return true;
    }
    if (kind == "digit") {
        std::string digits = std::to_string(n);
        const auto place =
            static_cast<std::size_t>(Pick(random_, 0, static_cast<int>(digits.size()) - 1));
        std::vector<int> weights;
        for (const Confusion& c : kConfusions)
            weights.push_back(digits[place] - '0' == c.from ? c.weight : 0);
        // std::discrete_distribution needs at least one positive weight. The table has a row for
        // each digit, so this matters once rows are taken out.
        if (std::all_of(weights.begin(), weights.end(), [](int w) { return w == 0; })) return false;
        std::discrete_distribution<std::size_t> confusion(weights.begin(), weights.end());
        digits[place] = static_cast<char>('0' + kConfusions[confusion(random_)].to);
        const int read = std::stoi(digits);
        // A 6 or 8 read as 0 would empty the cell, which is not a misread number. Results above
        // the last move are kept: 41 can become 91.
        if (read == 0) return false;
        at = read;
        return true;
    }
    if (kind == "misread") {
        const int read = Pick(random_, 1, kMaxMove);
        if (read == n) return false;
        at = read;
        return true;
    }
    if (kind == "reversed") {
        // Needs two different digits and no 0 at the end, which would leave a one-digit number. 34
        // becomes 10 * 4 + 3 = 43.
        if (n < 10 || n % 10 == 0 || n % 10 == n / 10) return false;
        at = 10 * (n % 10) + n / 10;
        return true;
    }
    if (kind == "skipped") {
        // Leaves n unused: 1 2 3 with n = 2 becomes 1 3 4.
        Renumber(sheet, n, 1);
        return true;
    }
    if (kind == "twice") {
        const int next = CellOf(sheet, n + 1);
        if (next < 0) return false;
        // Writes n a second time, then closes up from n + 2: 1 2 3 4 with n = 2 becomes 1 2 2 3.
        sheet[static_cast<std::size_t>(next)] = n;
        Renumber(sheet, n + 2, -1);
        return true;
    }
    if (kind == "missing") {
        // The cell is emptied and the later numbers close the gap: 1 2 3 4 with n = 2 becomes 1,
        // blank, 2, 3.
        at = 0;
        Renumber(sheet, n + 1, -1);
        return true;
    }
    if (kind == "stray") {
        std::vector<int> free;
        for (int c = 0; c < 64; ++c) {
            if (Free(sheet, c)) free.push_back(c);
        }
        if (free.empty()) return false;
        // Mostly a number of the game written a second time, now and then any number.
        const int value = Pick(random_, 0, 2) < 2 ? Pick(random_, 1, std::max(1, highest))
                                                  : Pick(random_, 1, kMaxMove);
        sheet[static_cast<std::size_t>(
            free[static_cast<std::size_t>(Pick(random_, 0, static_cast<int>(free.size()) - 1))])] =
            value;
        return true;
    }
    if (kind == "shift") {
        // Two to five numbers of a row or column from this one on, each written one square over,
        // into an empty square at the run's end.
        constexpr std::array<std::pair<int, int>, 4> kWays = {{{0, 1}, {0, -1}, {1, 0}, {-1, 0}}};
        const auto [dr, dc] = kWays[static_cast<std::size_t>(Pick(random_, 0, 3))];
        const int length = Pick(random_, 2, 5);
        std::vector<int> run;
        int r = cell / 8;
        int c = cell % 8;
        // An empty cell ends the run early; leaving the board while collecting refuses the slip.
        for (int k = 0; k < length; ++k, r += dr, c += dc) {
            if (r < 0 || r > 7 || c < 0 || c > 7) return false;
            if (sheet[static_cast<std::size_t>(8 * r + c)] == 0) break;
            run.push_back(8 * r + c);
        }
        // Here r and c stand one square past the run, whether it reached its length or met an
        // empty cell. That square takes the last number, so it must be on the board and free.
        if (run.size() < 2 || r < 0 || r > 7 || c < 0 || c > 7 || !Free(sheet, 8 * r + c))
            return false;
        const int step = 8 * dr + dc;
        // Works from the far end back, so each number is copied before its cell is overwritten.
        // With 5 and 6 in cells 10 and 11 and step 1, cell 12 gets 6, cell 11 gets 5, and cell 10
        // is cleared below.
        for (auto it = run.rbegin(); it != run.rend(); ++it)
            sheet[static_cast<std::size_t>(*it + step)] = sheet[static_cast<std::size_t>(*it)];
        sheet[static_cast<std::size_t>(run.front())] = 0;
        return true;
    }
    return false;
}

}  // namespace velmo::test

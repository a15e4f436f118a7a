#include "repair/words.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace velmo::repair {

bool ReplaysCompletely(const Replay& replay, const SheetNumbers& numbers) {
    if (replay.stop == StopReason::Illegal) return false;
    for (const std::int64_t v : numbers) {
        // A number above movesPlayed was never reached: with 1 to 30 played and 31 missing, a 32
        // on the sheet fails here. Empty cells hold 0 or less and pass.
        if (v > replay.movesPlayed) return false;
    }
    return replay.movesPlayed == kMaxMove || replay.gameOver;
}

namespace {

std::string Percent(double probability) {
    const auto percent = static_cast<int>(std::lround(probability * 100));
    // A share that rounds to 100 while other repairs were found is not all of it, and one that
    // rounds to 0 is still a repair found.
    if (probability > 0 && percent == 0) return "under 1 %";
    return std::to_string(probability < 1 && percent == 100 ? 99 : percent) + " %";
}

std::string SquareList(const std::vector<Square>& squares) {
    std::string text;
    for (std::size_t i = 0; i < squares.size(); ++i) {
        if (i > 0) text += ", ";
        text += squares[i].Name();
    }
    return text;
}

// "by one", "by two", "by 5".
std::string ByText(std::int64_t by) {
    if (by == 1) return "by one";
    if (by == 2) return "by two";
    return "by " + std::to_string(by);
}

// One cell's change in the paper's terms.
std::string CellChangeText(int cell, std::int64_t paper, std::int64_t repaired) {
    const std::string name = Square::OfCell(cell).Name() + ": ";
    if (paper == repaired)
        return name + (paper <= 0 ? "stays empty" : std::to_string(paper) + " stays");
    if (paper <= 0) return name + "empty, should be " + std::to_string(repaired);
    if (repaired <= 0) return name + std::to_string(paper) + " should be cleared";
    return name + std::to_string(paper) + " should be " + std::to_string(repaired);
}

// A run this long of consecutive numbers moving alike is said as a range.
constexpr std::size_t kRunAsRange = 3;
constexpr std::int64_t kRunNumbersUpTo = 9999;

// The cells' changes, by the number the paper shows: single cells, then the runs.
std::string NetChangeText(std::vector<CellEdit> cells, const SheetNumbers& paper) {
    auto paperAt = [&](const CellEdit& e) { return paper[static_cast<std::size_t>(e.cell)]; };
    std::stable_sort(cells.begin(), cells.end(),
                     [&](const CellEdit& a, const CellEdit& b) { return paperAt(a) < paperAt(b); });
    std::vector<CellEdit> single;
    std::vector<std::string> runs;
    // Only numbers a sheet can hold move in runs; anything else is said cell by cell.
    auto movable = [&](const CellEdit& e) {
        return paperAt(e) >= 1 && paperAt(e) <= kRunNumbersUpTo && e.number >= 1 &&
               e.number <= kRunNumbersUpTo;
    };
    for (std::size_t i = 0; i < cells.size();) {
        const std::int64_t from = paperAt(cells[i]);
        const std::int64_t by = movable(cells[i]) ? cells[i].number - from : 0;
        std::size_t j = i + 1;
        while (movable(cells[i]) && j < cells.size() && movable(cells[j]) &&
               paperAt(cells[j]) == from + static_cast<std::int64_t>(j - i) &&
               cells[j].number - paperAt(cells[j]) == by)
            ++j;
        if (j - i >= kRunAsRange) {
            runs.push_back(std::to_string(from) + " to " + std::to_string(paperAt(cells[j - 1])) +
                           (by == 0  ? " stay"
                            : by > 0 ? " go up " + ByText(by)
                                     : " go down " + ByText(-by)));
        } else {
            single.insert(single.end(), cells.begin() + static_cast<std::ptrdiff_t>(i),
                          cells.begin() + static_cast<std::ptrdiff_t>(j));
        }
        i = j;
    }
    std::vector<std::string> parts;
    parts.reserve(single.size() + runs.size());
    for (const CellEdit& e : single) parts.push_back(CellChangeText(e.cell, paperAt(e), e.number));
    parts.insert(parts.end(), runs.begin(), runs.end());
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) text += i + 1 == parts.size() ? ", and " : ", ";
        text += parts[i];
    }
    return text;
}

}  // namespace

void SayInPaperTerms(std::vector<Edit>& edits, const SheetNumbers& paper,
                     const SheetNumbers& repaired) {
    // Edits that change a common cell, directly or through others, read as one: each says what
    // the paper shows on its cells and what the repair leaves there.
    std::vector<std::size_t> group(edits.size());
    for (std::size_t i = 0; i < edits.size(); ++i) group[i] = i;
    std::array<int, 64> lastEdit{};
    lastEdit.fill(-1);
    for (std::size_t i = 0; i < edits.size(); ++i) {
        for (const CellEdit& e : edits[i].cells) {
            if (e.cell < 0 || e.cell >= 64) continue;
            int& last = lastEdit[static_cast<std::size_t>(e.cell)];
            if (last >= 0) {
                const std::size_t from = group[static_cast<std::size_t>(last)];
                for (std::size_t& g : group) g = g == from ? group[i] : g;
            }
            last = static_cast<int>(i);
        }
    }
    for (std::size_t i = 0; i < edits.size(); ++i) {
        const bool alone = std::count(group.begin(), group.end(), group[i]) == 1;
        if (alone) continue;
        std::vector<CellEdit> net;
        std::vector<CellEdit> kept;
        for (const CellEdit& e : edits[i].cells) {
            if (e.cell < 0 || e.cell >= 64) continue;
            const auto c = static_cast<std::size_t>(e.cell);
            (paper[c] != repaired[c] ? net : kept).push_back({e.cell, repaired[c]});
        }
        // An edit that a later one undoes says that its cells stay as on the paper.
        edits[i].text = NetChangeText(net.empty() ? kept : net, paper);
    }
}

std::string LikelihoodText(const Suggestion& suggestion) {
    if (suggestion.sure) return "sure, " + Percent(suggestion.probability);
    return "not sure, " + Percent(suggestion.probability);
}

std::string AmbiguityText(const SearchResult& result) {
    return "Two repairs give the same final count with different games: compare " +
           SquareList(result.differingSquares) + " with the paper and ask the players.";
}

std::string CompareText(const Suggestion& suggestion) {
    std::vector<Square> squares;
    for (const Edit& edit : suggestion.edits) {
        for (const CellEdit& cell : edit.cells) {
            const Square square = Square::OfCell(cell.cell);
            // Several edits may change the same cell; its square is named once.
            if (std::find(squares.begin(), squares.end(), square) == squares.end())
                squares.push_back(square);
        }
    }
    std::sort(squares.begin(), squares.end(),
              [](Square a, Square b) { return a.Cell() < b.Cell(); });
    // A renumbering changes many cells; the first few say where to look.
    constexpr std::size_t kShown = 6;
    const bool more = squares.size() > kShown;
    // Cutting after the sort keeps the six lowest cells, and `more` is taken first because the
    // size no longer tells afterwards.
    if (more) squares.resize(kShown);
    if (squares.empty()) return {};
    return "compare " + SquareList(squares) + (more ? " …" : "") + " with the paper";
}

}  // namespace velmo::repair

#include "repair/diagnosis.h"

#include <algorithm>
#include <map>

#include "notation/notation.h"
#include "repair/paper_result.h"
#include "repair/words.h"

namespace velmo::repair {

namespace {

std::string Number(std::int64_t value) { return std::to_string(value); }

// Why the move at the stop cannot be played, and what could be played instead.
Finding IllegalFinding(const Replay& r) {
    const Square square = r.moves[static_cast<std::size_t>(r.stopNumber)];
    const Side side = r.sideToMove;
    std::string text = "Move " + Number(r.stopNumber) + " on " + square.Name() + ": ";
    if (!r.board.IsEmpty(square)) {
        text += square.Name() + " already holds a disc";
    } else if (HasLegalMove(r.board, side)) {
        text += std::string(SideName(side)) + " to move has no disc to turn there; " +
                SideName(side) + " could play " + SquareList(LegalMoves(r.board, side));
    } else if (HasLegalMove(r.board, Opponent(side))) {
        const Side other = Opponent(side);
        text += std::string(SideName(side)) + " has no move and passes, and " + SideName(other) +
                " has no disc to turn there; " + SideName(other) + " could play " +
                SquareList(LegalMoves(r.board, other));
    } else {
        text +=
            "the game is over after move " + Number(r.movesPlayed) + "; neither side can move";
    }
    return {Finding::Kind::Illegal, r.stopNumber, {square}, std::move(text)};
}

Finding UnfinishedFinding(const Replay& r) {
    if (r.movesPlayed == 0) return {Finding::Kind::Unfinished, 1, {}, "The sheet holds no moves"};
    std::string text =
        "The numbers end at " + Number(r.movesPlayed) + " and the game is not over: ";
    const Side side = r.sideToMove;
    if (HasLegalMove(r.board, side)) {
        text +=
            std::string(SideName(side)) + " could play " + SquareList(LegalMoves(r.board, side));
    } else {
        text += std::string(SideName(side)) + " has no move; " + SideName(Opponent(side)) +
                " could play " + SquareList(LegalMoves(r.board, Opponent(side)));
    }
    return {Finding::Kind::Unfinished, r.movesPlayed + 1, {}, std::move(text)};
}

Finding ResultFinding(const Replay& r, bool complete, DiscCount paper) {
    const DiscCount final = ScoreWithEmpties(r.discs);
    const int empties = 64 - r.discs.black - r.discs.white;
    Finding f{Finding::Kind::Result, r.movesPlayed, {}, {}};
    if (!complete) {
        f.message = "The replay stops after move " + Number(r.movesPlayed) + " at " +
                    ResultText(r.discs) + ", short of the paper's result " + ResultText(paper);
        return f;
    }
    const std::string emptiesText =
        empties == 0 ? std::string()
                     : " with the empty square" + std::string(empties == 1 ? "" : "s") +
                           (r.discs.black == r.discs.white ? " shared" : " to the winner");
    if (final == paper) {
        f.message = "The replay reaches the paper's result, " + ResultText(paper) + emptiesText;
        f.problem = false;
    } else {
        f.message = "The replay ends " + ResultText(final) + emptiesText +
                    (empties == 0 ? "" : " (" + ResultText(r.discs) + " on the board)") +
                    "; the paper's result is " + ResultText(paper);
    }
    return f;
}

}  // namespace

std::vector<Finding> Diagnose(const SheetNumbers& numbers, std::optional<DiscCount> paper) {
    const Replay r = ReplaySheet(numbers);
    std::vector<Finding> findings;

    std::map<std::int64_t, std::vector<Square>> cellsOf;
    std::int64_t highest = 0;
    for (int cell = 0; cell < 64; ++cell) {
        const std::int64_t v = numbers[static_cast<std::size_t>(cell)];
        if (v <= 0) continue;
        cellsOf[v].push_back(Square::OfCell(cell));
        highest = std::max(highest, v);
    }

    if (r.stop == StopReason::Illegal) findings.push_back(IllegalFinding(r));

    // Runs of missing numbers below the highest one.
    const int gapsUpTo = static_cast<int>(std::min<std::int64_t>(highest - 1, kMaxMove));
    for (int n = 1; n <= gapsUpTo; ++n) {
        if (cellsOf.count(n) != 0) continue;
        int end = n;
        while (end + 1 <= gapsUpTo && cellsOf.count(end + 1) == 0) ++end;
        std::string text =
            end == n ? Number(n) + " is missing"
                     : Number(n) + (end == n + 1 ? " and " : " to ") + Number(end) + " are missing";
        text += "; the numbers run on to " + Number(highest);
        findings.push_back({Finding::Kind::Gap, n, {}, std::move(text)});
        n = end;
    }

    for (const auto& [value, squares] : cellsOf) {
        if (squares.size() > 1) {
            findings.push_back({Finding::Kind::Duplicate,
                                static_cast<int>(std::min<std::int64_t>(value, 9999)), squares,
                                Number(value) + " is written on " + SquareList(squares, "and")});
        }
        if (value > kMaxMove) {
            for (const Square s : squares) {
                findings.push_back({Finding::Kind::Over60,
                                    static_cast<int>(std::min<std::int64_t>(value, 9999)),
                                    {s},
                                    Number(value) + " on " + s.Name() + " is past 60"});
            }
        }
    }

    // Who passed: the side to move before a pass plays again after the other side's move.
    Side side = Side::Black;
    for (int n = 1; n <= r.movesPlayed; ++n) {
        if (r.PassedBefore(n)) {
            Finding f{Finding::Kind::Pass,
                      n,
                      {},
                      std::string(SideName(side)) + " passed before move " + Number(n)};
            f.problem = false;
            findings.push_back(std::move(f));
        } else {
            side = Opponent(side);
        }
    }

    const bool noneAbove = highest <= r.movesPlayed;
    if (r.stop == StopReason::Gap && noneAbove && !r.gameOver)
        findings.push_back(UnfinishedFinding(r));

    std::stable_sort(findings.begin(), findings.end(),
                     [](const Finding& a, const Finding& b) { return a.number < b.number; });
    if (paper) findings.push_back(ResultFinding(r, ReplaysCompletely(r, numbers), *paper));
    return findings;
}

bool IsSound(const SheetNumbers& numbers, std::optional<DiscCount> paper) {
    std::array<bool, kMaxMove + 1> seen{};
    for (const std::int64_t v : numbers) {
        if (v <= 0) continue;
        if (v > kMaxMove || seen[static_cast<std::size_t>(v)]) return false;
        seen[static_cast<std::size_t>(v)] = true;
    }
    const Replay r = ReplaySheet(numbers);
    if (!ReplaysCompletely(r, numbers)) return false;
    return !paper || ScoreWithEmpties(r.discs) == *paper;
}

}  // namespace velmo::repair

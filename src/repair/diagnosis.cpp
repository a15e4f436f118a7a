/*
 * Replays a sheet of numbered squares once and turns what the replay and the numbers show into
 * findings, then words a single finding as a sentence. DiagnoseSheet gathers findings kind by
 * kind, sorts them by number and puts the comparison with the paper's result last. PanelText picks
 * the wording by the finding's kind and reads the fields the builder of that kind filled in, so a
 * builder and its wording have to change together.
 */
#include "repair/diagnosis.h"

#include <algorithm>
#include <map>

#include "notation/notation.h"
#include "repair/words.h"

namespace velmo::repair {

namespace {

std::string Number(std::int64_t value) { return std::to_string(value); }

// A number past 60 is named in full in the words, and ordered by this much of it.
int NumberUpTo9999(std::int64_t value) {
    // The cap is taken in 64 bits, before the cast, so a huge value cannot overflow int. 12000 and
    // 50000 both become 9999 and tie when findings are sorted.
    return static_cast<int>(std::min<std::int64_t>(value, 9999));
}

Finding Make(Finding::Kind kind, int number) {
    Finding f;
    f.kind = kind;
    f.number = number;
    return f;
}

// A duplicate or a number past 60: about the number as written on its squares.
Finding WrittenFinding(Finding::Kind kind, std::int64_t value, std::vector<Square> squares) {
    Finding f = Make(kind, NumberUpTo9999(value));
    f.squares = std::move(squares);
    f.value = value;
    return f;
}

Finding UnfinishedFinding(const Replay& r) {
    Finding f = Make(Finding::Kind::Unfinished, r.movesPlayed + 1);
    f.movesPlayed = r.movesPlayed;
    f.discs = r.discs;
    f.side = r.sideToMove;
    // With no move played, the side and its options stay out of it: UnfinishedText returns its
    // fixed sentence before reading them.
    if (r.movesPlayed == 0) {
        f.number = 1;
        return f;
    }
    f.mustPass = !r.board.HasLegalMove(f.side);
    // When the side to move has to pass, the options are the other side's moves, and
    // UnfinishedText names that side with them.
    f.options = r.board.LegalSquares(f.mustPass ? Opponent(f.side) : f.side);
    return f;
}

Finding ResultFinding(const Replay& r, bool complete, DiscCount paper) {
    Finding f = Make(Finding::Kind::Result, r.movesPlayed);
    f.movesPlayed = r.movesPlayed;
    f.discs = r.discs;
    f.paper = paper;
    f.complete = complete;
    // The board is scored with its empties before comparing, so 31-32 on the board matches a paper
    // result of 31-33. A replay that stops short is a problem even when the counts agree.
    f.problem = !complete || ScoreWithEmpties(r.discs) != paper;
    return f;
}

std::string IllegalText(const Finding& f) {
    const Square square = f.squares.empty() ? Square{} : f.squares.front();
    std::string text = "Move " + Number(f.number);
    // Returns before the square is named, since there is no board square to name.
    if (f.why == Finding::Illegal::NoSquare) return text + ": no such square";
    text += " on " + square.Name() + ": ";
    const char* side = SideName(f.side);
    const char* other = SideName(Opponent(f.side));
    switch (f.why) {
        case Finding::Illegal::NoSquare:
        case Finding::Illegal::Occupied:
            return text + square.Name() + " already holds a disc";
        case Finding::Illegal::NoDiscToTurn:
            return text + side + " to move has no disc to turn there; " + side + " could play " +
                   SquareList(f.options);
        case Finding::Illegal::PassThenNoDiscToTurn:
            return text + side + " has no move and passes, and " + other +
                   " has no disc to turn there; " + other + " could play " + SquareList(f.options);
        case Finding::Illegal::GameOver:
            break;
    }
    return text + "the game is over after move " + Number(f.movesPlayed) +
           "; neither side can move";
}

std::string GapText(const Finding& f) {
    // 47 alone gives "47 is missing", 47 and 48 give "47 and 48 are missing", and 47 up to 50
    // gives "47 to 50 are missing".
    std::string text = f.last == f.number
                           ? Number(f.number) + " is missing"
                           : Number(f.number) + (f.last == f.number + 1 ? " and " : " to ") +
                                 Number(f.last) + " are missing";
    return text + "; the numbers run on to " + Number(f.highest);
}

std::string UnfinishedText(const Finding& f) {
    if (f.movesPlayed == 0) return "The sheet holds no moves";
    std::string text =
        "The numbers end at " + Number(f.movesPlayed) + " and the game is not over: ";
    if (f.mustPass) {
        return text + SideName(f.side) + " has no move; " + SideName(Opponent(f.side)) +
               " could play " + SquareList(f.options);
    }
    return text + SideName(f.side) + " could play " + SquareList(f.options);
}

std::string ResultWords(const Finding& f) {
    if (!f.complete) {
        return "The replay stops after move " + Number(f.movesPlayed) + " at " +
               ResultText(f.discs) + ", short of the paper's result " + ResultText(f.paper);
    }
    // 40-20 leaves 4 empties, worded as going to the winner. Equal counts add up to an even
    // number, so shared empties are even too and never a single square.
    const int empties = 64 - f.discs.black - f.discs.white;
    const std::string emptiesText =
        empties == 0 ? std::string()
                     : " with the empty square" + std::string(empties == 1 ? "" : "s") +
                           (f.discs.black == f.discs.white ? " shared" : " to the winner");
    if (!f.problem) {
        return "The replay reaches the paper's result, " + ResultText(f.paper) + emptiesText;
    }
    // With empties, both counts are shown: 40-20 on the board reads as 44-20 first, then the bare
    // board count in brackets.
    return "The replay ends " + ResultText(ScoreWithEmpties(f.discs)) + emptiesText +
           (empties == 0 ? "" : " (" + ResultText(f.discs) + " on the board)") +
           "; the paper's result is " + ResultText(f.paper);
}

}  // namespace

std::optional<Finding> StopFinding(const Replay& r) {
    if (r.stop != StopReason::Illegal) return std::nullopt;
    Finding f = Make(Finding::Kind::Illegal, r.stopNumber);
    f.movesPlayed = r.movesPlayed;
    f.discs = r.discs;
    f.side = r.sideToMove;
    const Square square = r.moves[static_cast<std::size_t>(r.stopNumber)];
    f.squares = {square};
    // The order of these tests matters: the board is asked about the square only once it is known
    // to be one, and turning discs is considered only for an empty square.
    if (!square.IsSquare()) {
        f.why = Finding::Illegal::NoSquare;
    } else if (!r.board.IsEmpty(square)) {
        f.why = Finding::Illegal::Occupied;
    } else if (r.board.HasLegalMove(f.side)) {
        f.why = Finding::Illegal::NoDiscToTurn;
        f.options = r.board.LegalSquares(f.side);
    } else if (r.board.HasLegalMove(Opponent(f.side))) {
        // The side to move has no move anywhere, so the turn went to the other side, and that side
        // could not play here either. The options are therefore the other side's.
        f.why = Finding::Illegal::PassThenNoDiscToTurn;
        f.mustPass = true;
        f.options = r.board.LegalSquares(Opponent(f.side));
    } else {
        f.why = Finding::Illegal::GameOver;
        f.mustPass = true;
    }
    return f;
}

SheetDiagnosis DiagnoseSheet(const SheetNumbers& numbers, std::optional<DiscCount> paper) {
    SheetDiagnosis d{ReplaySheet(numbers), {}, 0, false};
    const Replay& r = d.replay;
    std::vector<Finding>& findings = d.findings;

    // The ordered map yields duplicates and numbers past 60 in ascending value, and filling it by
    // cell keeps each number's squares in reading order.
    std::map<std::int64_t, std::vector<Square>> cellsOf;
    std::int64_t highest = 0;
    for (int cell = 0; cell < 64; ++cell) {
        const std::int64_t v = numbers[static_cast<std::size_t>(cell)];
        if (v <= 0) continue;
        cellsOf[v].push_back(Square::OfCell(cell));
        highest = std::max(highest, v);
        // Numbers past 60 count towards `highest` but not here: a sheet with 12 and 75 has a
        // highest move of 12.
        if (v <= kMaxMove) d.highestMove = std::max(d.highestMove, static_cast<int>(v));
    }

    if (auto stop = StopFinding(r)) findings.push_back(std::move(*stop));

    // Runs of missing numbers below the highest one.
    const int gapsUpTo = static_cast<int>(std::min<std::int64_t>(highest - 1, kMaxMove));
    // With 52 as the highest number and 47 and 48 absent, n stops at 47, the run ends at 48 and
    // one finding covers both. An empty sheet makes the bound -1, so the loop does not run.
    for (int n = 1; n <= gapsUpTo; ++n) {
        if (cellsOf.count(n) != 0) continue;
        int end = n;
        while (end + 1 <= gapsUpTo && cellsOf.count(end + 1) == 0) ++end;
        Finding f = Make(Finding::Kind::Gap, n);
        f.last = end;
        f.highest = highest;
        findings.push_back(std::move(f));
        // Jumps to the run's end so that its other numbers are not reported again.
        n = end;
    }

    bool duplicate = false;
    bool over60 = false;
    for (const auto& [value, squares] : cellsOf) {
        if (squares.size() > 1) {
            duplicate = true;
            findings.push_back(WrittenFinding(Finding::Kind::Duplicate, value, squares));
        }
        // A number past 60 on two squares gives one duplicate finding and also one finding here
        // for each square.
        if (value > kMaxMove) {
            over60 = true;
            for (const Square s : squares)
                findings.push_back(WrittenFinding(Finding::Kind::Over60, value, {s}));
        }
    }

    // Who passed: the side to move before a pass plays again after the other side's move.
    Side side = Side::Black;
    for (int n = 1; n <= r.movesPlayed; ++n) {
        // If White is to move and passes before move 20, Black plays 20 and White is due again for
        // 21, so `side` stays White.
        if (r.PassedBefore(n)) {
            Finding f = Make(Finding::Kind::Pass, n);
            f.side = side;
            f.problem = false;
            findings.push_back(std::move(f));
        } else {
            side = Opponent(side);
        }
    }

    // A higher number left unplayed means the sheet goes on after the stop, so the game is not
    // called unfinished.
    const bool noneAbove = highest <= r.movesPlayed;
    if (r.stop == StopReason::Gap && noneAbove && !r.gameOver)
        findings.push_back(UnfinishedFinding(r));

    // Stable, so findings with the same number keep the order they were added in, the stop first.
    // The result is added after the sort, as its number is the count of moves played and would
    // place it among the others.
    std::stable_sort(findings.begin(), findings.end(),
                     [](const Finding& a, const Finding& b) { return a.number < b.number; });
    const bool complete = ReplaysCompletely(r, numbers);
    if (paper) findings.push_back(ResultFinding(r, complete, *paper));
    d.sound = complete && !duplicate && !over60 && (!paper || ScoreWithEmpties(r.discs) == *paper);
    return d;
}

std::string PanelText(const Finding& f) {
    switch (f.kind) {
        case Finding::Kind::Illegal:
            return IllegalText(f);
        case Finding::Kind::Gap:
            return GapText(f);
        case Finding::Kind::Duplicate:
            return Number(f.value) + " is written on " + SquareList(f.squares, "and");
        case Finding::Kind::Over60:
            return Number(f.value) + " on " + f.squares.front().Name() + " is past 60";
        case Finding::Kind::Pass:
            return std::string(SideName(f.side)) + " passed before move " + Number(f.number);
        case Finding::Kind::Unfinished:
            return UnfinishedText(f);
        case Finding::Kind::Result:
            return ResultWords(f);
    }
    // Every kind returns above; this covers only a value outside the enum.
    return {};
}

}  // namespace velmo::repair

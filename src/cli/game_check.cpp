/*
 * Turns a replayed game or a diagnosed scoresheet into a list of problems worded for the command
 * line. Move lists are replayed here, while sheets go through the repair diagnosis, which already
 * holds a replay. Both paths add their numbering and legality problems first and compare the
 * recorded result last, because that comparison is made only when the list is still empty. A
 * recorded winner without a disc count is considered after that, for move lists alone.
 */
#include "cli/game_check.h"

#include <algorithm>

#include "notation/notation.h"
#include "records/sheet.h"
#include "rules/replay.h"

namespace velmo::cli {

namespace {

// Gives "move 29 D1" when the square is on the board and just "move 47" when it is not, as for a
// missing number.
std::string MoveWords(int number, Square square) {
    std::string text = "move " + std::to_string(number);
    if (square.IsSquare()) {
        text += ' ';
        square.AppendName(text);
    }
    return text;
}

// Why the replay could not play its stop move, from the position before it.
std::string IllegalReason(const repair::Finding& f) {
    const char* side = SideName(f.side);
    switch (f.why) {
        case repair::Finding::Illegal::NoSquare:
            return "no such square";
        case repair::Finding::Illegal::Occupied:
            return f.squares.front().Name() + " already holds a disc";
        case repair::Finding::Illegal::NoDiscToTurn:
            return std::string(side) + " has no disc to turn there";
        case repair::Finding::Illegal::PassThenNoDiscToTurn:
            return std::string(side) + " must pass and " + SideName(Opponent(f.side)) +
                   " has no disc to turn there";
        // Leaves the switch for the shared return below, which also covers a value outside the
        // enum.
        case repair::Finding::Illegal::GameOver:
            break;
    }
    return "the game is over, neither side can move";
}

Problem ProblemOf(ProblemKind kind, int number, Square square, const repair::Finding& f) {
    return {kind, number, square, CommandLineText(f)};
}

void AddIllegal(GameCheck& check) {
    // An empty answer means there is no illegal move to report. Otherwise the finding must carry
    // at least one square, since the first is read unchecked.
    if (auto stop = repair::StopFinding(check.replay)) {
        check.problems.push_back(
            ProblemOf(ProblemKind::Illegal, stop->number, stop->squares.front(), *stop));
    }
}

// A gap of exactly one number, first and last being equal, so a run of missing numbers can be
// reported one line at a time.
repair::Finding GapOf(int number) {
    repair::Finding gap;
    gap.kind = repair::Finding::Kind::Gap;
    gap.number = number;
    gap.last = number;
    return gap;
}

// The recorded result is only held against a game that was replayed to its last move: a count
// part way through says nothing about the result.
void AddResult(GameCheck& check) {
    // Relies on being called after all other problems were added; called earlier, it would compare
    // a count from a faulty replay.
    if (!check.result || !check.problems.empty()) return;
    // Empty squares go to the winner before comparing: a game ending 40-20 with four empties
    // counts as 44-20.
    if (ScoreWithEmpties(check.replay.discs) == *check.result) return;
    repair::Finding f;
    f.kind = repair::Finding::Kind::Result;
    f.discs = check.replay.discs;
    f.paper = *check.result;
    Problem problem = ProblemOf(ProblemKind::Result, 0, Square{}, f);
    // A game stopped before its end (resigned, lost on time) counts its discs where it stopped.
    if (!check.replay.gameOver && check.replay.movesPlayed < kMaxMove) {
        problem.message += ": the game ends after move " +
                           std::to_string(check.replay.movesPlayed) + " without being over";
    }
    check.problems.push_back(std::move(problem));
}

// A winner recorded without the discs (a CSV export's winner column), held against the replay
// of a game replayed to its end.
void AddWinner(GameCheck& check, std::optional<int> winner) {
    // With a disc count recorded, AddResult has already made the stricter comparison, so the
    // winner is not judged again. An unfinished game is passed over because its leader need not be
    // its winner.
    if (!winner || check.result || !check.problems.empty() || !check.replay.gameOver) return;
    const int difference = check.replay.discs.black - check.replay.discs.white;
    // Reduced to the same scale as the recorded winner: 1 for Black, 0 for a draw, -1 for White. A
    // count of 30-34 gives a difference of -4 and so -1.
    const int played = difference > 0 ? 1 : difference < 0 ? -1 : 0;
    if (played == *winner) return;
    // Indexed by the winner plus one, so -1 reads the first entry and 1 the last; a value outside
    // -1 to 1 would read past the table.
    static const char* const kWho[] = {"White won", "a draw", "Black won"};
    check.problems.push_back({ProblemKind::Result, 0, Square{},
                              std::string("winner ") + kWho[*winner + 1] + " recorded, " +
                                  ResultText(ScoreWithEmpties(check.replay.discs)) + " played"});
}

}  // namespace

std::string CommandLineText(const repair::Finding& f) {
    using Kind = repair::Finding::Kind;
    switch (f.kind) {
        case Kind::Illegal:
            return MoveWords(f.number, f.squares.front()) + ": " + IllegalReason(f);
        case Kind::Gap:
            // Names only the first number of the gap; callers wanting a line per number pass
            // single-number gaps.
            return MoveWords(f.number, Square{}) + " missing";
        case Kind::Duplicate:
            return std::to_string(f.value) + " written on " + SquareList(f.squares, "and");
        case Kind::Over60:
            return std::to_string(f.value) + " written on " + f.squares.front().Name() +
                   ": a game ends by move 60";
        case Kind::Result:
            return "result " + ResultText(f.paper) + " recorded, " +
                   ResultText(ScoreWithEmpties(f.discs)) + " played";
        case Kind::Pass:
        case Kind::Unfinished:
            break;
    }
    // What check takes for no fault is told as the panel tells it.
    return repair::PanelText(f);
}

const char* KindName(ProblemKind kind) {
    switch (kind) {
        case ProblemKind::Illegal:
            return "illegal";
        case ProblemKind::Gap:
            return "gap";
        case ProblemKind::Duplicate:
            return "duplicate";
        case ProblemKind::Over60:
            return "over60";
        case ProblemKind::Result:
            return "result";
        case ProblemKind::Syntax:
            return "syntax";
    }
    return "";
}

std::string GameCheck::Summary() const { return SummaryText(replay); }

std::string GameCheck::Moves() const { return MoveString(replay); }

// Problems come in a fixed order: the gap or illegal move that stopped the replay, surplus moves,
// then the result.
GameCheck CheckMoves(std::span<const Square> moves, std::optional<DiscCount> result) {
    GameCheck check{ReplayMoves(moves), result, {}};
    const Replay& r = check.replay;
    if (r.stop == StopReason::Gap) {
        check.problems.push_back(
            ProblemOf(ProblemKind::Gap, r.stopNumber, Square{}, GapOf(r.stopNumber)));
    }
    AddIllegal(check);
    // Surplus moves are reported only if the replay met no stop, and once for all of them. The
    // index is zero-based, so moves[60] is move 61: a list of 62 moves gives one problem numbered
    // 61 that says "62 moves given".
    if (moves.size() > kMaxMove && r.stop == StopReason::None) {
        const Square square = moves[kMaxMove];
        check.problems.push_back({ProblemKind::Over60, kMaxMove + 1, square,
                                  MoveWords(kMaxMove + 1, square) + ": a game ends by move 60 (" +
                                      std::to_string(moves.size()) + " moves given)"});
    }
    AddResult(check);
    return check;
}

GameCheck CheckSheet(const SheetNumbers& numbers, std::optional<DiscCount> result) {
    return CheckOf(repair::DiagnoseSheet(numbers, result), result);
}

GameCheck CheckOf(const repair::SheetDiagnosis& diagnosis, std::optional<DiscCount> result) {
    using Kind = repair::Finding::Kind;
    GameCheck check{diagnosis.replay, result, {}};
    // In number order: every missing number and every duplicate up to the highest move, then the
    // stop, then the numbers past 60 in reading order.
    std::vector<Problem> over;
    for (const repair::Finding& f : diagnosis.findings) {
        if (f.kind == Kind::Gap) {
            // A gap is spread into one problem a number and cut off below the highest move. A gap
            // from 5 to 7 gives 5, 6 and 7 when the highest move is 10, but only 5 when it is 6.
            for (int n = f.number; n <= f.last && n < diagnosis.highestMove; ++n)
                check.problems.push_back(ProblemOf(ProblemKind::Gap, n, Square{}, GapOf(n)));
        } else if (f.kind == Kind::Duplicate && f.value <= kMaxMove) {
            check.problems.push_back(
                ProblemOf(ProblemKind::Duplicate, f.number, f.squares.front(), f));
        } else if (f.kind == Kind::Over60) {
            // A number too large for an int is still over 60; it is named in the message.
            const int number = f.value > 1'000'000 ? 1'000'000 : static_cast<int>(f.value);
            over.push_back(ProblemOf(ProblemKind::Over60, number, f.squares.front(), f));
        }
    }
    // Gaps and duplicates arrive mixed, so they are sorted by number; the stable sort keeps
    // findings with equal numbers in the order of the diagnosis.
    std::stable_sort(check.problems.begin(), check.problems.end(),
                     [](const Problem& a, const Problem& b) { return a.number < b.number; });
    std::stable_sort(over.begin(), over.end(), [](const Problem& a, const Problem& b) {
        return a.square.Cell() < b.square.Cell();
    });
    // Added after the sort so that the stop follows all gaps and duplicates, whatever its own move
    // number.
    AddIllegal(check);
    for (auto& problem : over) check.problems.push_back(std::move(problem));
    AddResult(check);
    return check;
}

GameCheck CheckGame(const records::GameRecord& game) {
    // A record with cell texts is judged by the numbers on its sheet, and its move list is not
    // consulted.
    if (game.cells) return CheckSheet(records::RecordSheetNumbers(game), game.result);
    GameCheck check = CheckMoves(game.moves, game.result);
    AddWinner(check, game.winner);
    return check;
}

}  // namespace velmo::cli

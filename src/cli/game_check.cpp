#include "cli/game_check.h"

#include "notation/notation.h"
#include "records/sheet.h"
#include "rules/batch_replay.h"

namespace velmo::cli {

namespace {

std::string MoveWords(int number, Square square) {
    std::string text = "move " + std::to_string(number);
    if (square.IsSquare()) {
        text += ' ';
        square.AppendName(text);
    }
    return text;
}

// Why the replay could not play its stop move, from the position before it.
std::string IllegalReason(const Replay& replay, Square square) {
    const Side side = replay.sideToMove;
    if (!square.IsSquare()) return "no such square";
    if (!replay.board.IsEmpty(square)) return square.Name() + " already holds a disc";
    if (HasLegalMove(replay.board, side)) {
        return std::string(SideName(side)) + " has no disc to turn there";
    }
    if (HasLegalMove(replay.board, Opponent(side))) {
        return std::string(SideName(side)) + " must pass and " + SideName(Opponent(side)) +
               " has no disc to turn there";
    }
    return "the game is over, neither side can move";
}

void AddIllegal(GameCheck& check) {
    const Replay& r = check.replay;
    if (r.stop != StopReason::Illegal) return;
    const Square square = r.moves[static_cast<std::size_t>(r.stopNumber)];
    check.problems.push_back({ProblemKind::Illegal, r.stopNumber, square,
                              MoveWords(r.stopNumber, square) + ": " + IllegalReason(r, square)});
}

// The recorded result is only held against a game that was replayed to its last move: a count
// part way through says nothing about the result.
void AddResult(GameCheck& check) {
    if (!check.result || !check.problems.empty()) return;
    const DiscCount played = ScoreWithEmpties(check.replay.discs);
    if (played == *check.result) return;
    check.problems.push_back(
        {ProblemKind::Result, 0, Square{},
         "result " + ResultText(*check.result) + " recorded, " + ResultText(played) + " played"});
}

}  // namespace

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

GameCheck CheckMoves(std::span<const Square> moves, std::optional<DiscCount> result) {
    GameCheck check{ReplayMovesBatch(moves), result, {}};
    const Replay& r = check.replay;
    if (r.stop == StopReason::Gap) {
        check.problems.push_back({ProblemKind::Gap, r.stopNumber, Square{},
                                  MoveWords(r.stopNumber, Square{}) + " missing"});
    }
    AddIllegal(check);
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
    GameCheck check{ReplaySheet(numbers), result, {}};

    std::array<std::vector<Square>, kMaxMove + 1> squaresOf;
    int highest = 0;
    std::vector<Problem> over;
    for (int cell = 0; cell < 64; ++cell) {
        const std::int64_t value = numbers[static_cast<std::size_t>(cell)];
        if (value <= 0) continue;
        const Square square = Square::OfCell(cell);
        if (value > kMaxMove) {
            std::string message = std::to_string(value) + " written on ";
            square.AppendName(message);
            message += ": a game ends by move 60";
            // A number too large for an int is still over 60; it is named in the message.
            const int number = value > 1'000'000 ? 1'000'000 : static_cast<int>(value);
            over.push_back({ProblemKind::Over60, number, square, std::move(message)});
            continue;
        }
        squaresOf[static_cast<std::size_t>(value)].push_back(square);
        if (value > highest) highest = static_cast<int>(value);
    }
    // In number order: the gaps and duplicates up to the highest number, then the stop.
    for (int n = 1; n <= highest; ++n) {
        const auto& squares = squaresOf[static_cast<std::size_t>(n)];
        if (squares.empty()) {
            check.problems.push_back(
                {ProblemKind::Gap, n, Square{}, MoveWords(n, Square{}) + " missing"});
        } else if (squares.size() > 1) {
            check.problems.push_back(
                {ProblemKind::Duplicate, n, squares.front(),
                 std::to_string(n) + " written on " + SquareList(squares, "and")});
        }
    }
    AddIllegal(check);
    for (auto& problem : over) check.problems.push_back(std::move(problem));
    AddResult(check);
    return check;
}

GameCheck CheckGame(const records::GameRecord& game) {
    if (game.cells) return CheckSheet(records::RecordSheetNumbers(game), game.result);
    return CheckMoves(game.moves, game.result);
}

}  // namespace velmo::cli

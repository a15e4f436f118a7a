#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "records/game_record.h"
#include "repair/diagnosis.h"
#include "rules/replay.h"

namespace velmo::cli {

enum class ProblemKind { Illegal, Gap, Duplicate, Over60, Result, Syntax };

// "illegal", "gap", "duplicate", "over60", "result", "syntax".
const char* KindName(ProblemKind kind);

// One thing wrong with a game, in words for the user.
struct Problem {
    ProblemKind kind = ProblemKind::Illegal;
    // The move number the problem is about; 0 when it is about no move (a result, a syntax).
    int number = 0;
    // The square it is about; the first of them in reading order for a number written twice.
    Square square;
    // "move 29 D1: Black has no disc to turn there", "move 47 missing", "36 written on C2 and
    // E1", "result 33-31 recorded, 31-33 played".
    std::string message;
};

// What checking one game found. The replay is kept, so the move string and the summary are
// only worked out when someone asks for them.
struct GameCheck {
    Replay replay;
    std::optional<DiscCount> result;
    std::vector<Problem> problems;

    bool Sound() const { return problems.empty(); }
    // The window's summary "n: b-w".
    std::string Summary() const;
    // The moves as replayed, up to the last that could be played.
    std::string Moves() const;
};

// A game given as its moves: sound when every move can be played (passes only where the side to
// move has none) and, where a result is recorded, the final count with the empties given to the
// winner equals it.
GameCheck CheckMoves(std::span<const Square> moves, std::optional<DiscCount> result = {});

// A scoresheet: sound when its numbers run from 1 without a gap or a duplicate, none above 60,
// and replay to the last; a recorded result is held to the count as for a move list.
GameCheck CheckSheet(const SheetNumbers& numbers, std::optional<DiscCount> result = {});

// The check of a sheet from its diagnosis, which holds the replay: nothing is replayed again.
GameCheck CheckOf(const repair::SheetDiagnosis& diagnosis, std::optional<DiscCount> result);

// A finding in the command line's words: "move 29 D1: Black has no disc to turn there", "move
// 47 missing", "36 written on C2 and E1", "result 33-31 recorded, 31-33 played". A gap is worded
// by its first number; check gives one line for each missing number.
std::string CommandLineText(const repair::Finding& finding);

// A record from any reader: a sheet when it holds cell texts, else its moves.
GameCheck CheckGame(const records::GameRecord& game);

}  // namespace velmo::cli

/*
 * Gives the perfect-play score of one typed position or of every game in the files at a chosen
 * number of empty squares. RunSolve picks between the two. For files, reading comes first and
 * collects the games, SolveInParallel then fills in their solutions, and only after that are
 * results printed, so they keep the input order whatever the threads do. A score recorded in a
 * file for the same number of empties is compared with the computed one, and a difference shows in
 * the exit status.
 */
#include "cli/solve_command.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <thread>

#include "cli/inputs.h"
#include "cli/report.h"
#include "solve/game_position.h"
#include "solve/solver.h"

namespace velmo::cli {

namespace {

std::size_t TableBytes(const SolveOptions& options) {
    // Widened before the shift: the largest table allowed, 65536 MB, is 2 to the 36th bytes and
    // would not fit an int. Each search thread has a table of this size.
    return static_cast<std::size_t>(options.tableMegabytes) << 20;
}

// "+18", "-4", "0".
std::string Signed(int value) { return (value > 0 ? "+" : "") + std::to_string(value); }

// Without a best square, the opponent's moves decide the word: "pass" if the opponent can still
// play, "none" if neither side can and the game is over.
std::string BestName(const Position& position, const solve::Solution& solution) {
    if (solution.best.IsSquare()) return solution.best.Name();
    return position.board.LegalMoves(Opponent(position.toMove)) != 0 ? "pass" : "none";
}

int SolveBoard(const SolveOptions& options, CommandContext& context) {
    std::string error;
    // Both elements exist, because --board takes exactly two values and RunSolve comes here only
    // when it was given.
    const std::optional<Position> position =
        ParseBoardText(options.board[0], options.board[1], error);
    if (!position) {
        context.err << "velmo-cli: --board: " << error << '\n';
        return kUnreadable;
    }
    solve::Solver solver(TableBytes(options));
    // The clock starts once the solver has been built, so the time reported covers the search
    // alone.
    const auto start = std::chrono::steady_clock::now();
    const solve::Solution solution = solver.Solve(*position);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - start)
                        .count();
    const std::string best = BestName(*position, solution);
    if (options.json) {
        nlohmann::ordered_json json = {
            {"score", solution.score}, {"best", best}, {"nodes", solution.nodes}, {"ms", ms}};
        context.out << JsonLine(json) << '\n';
    } else {
        context.out << "score " << Signed(solution.score) << " for " << SideName(position->toMove)
                    << " to move, best " << best << ", " << solution.nodes << " nodes, " << ms
                    << " ms\n";
    }
    return kAllSound;
}

// One game of the files: where it stands and, once solved, what perfect play gives.
struct GameToSolve {
    std::string file;
    int line = 0;
    int index = 0;
    // Holds either the position to solve or, when the game never gets there, the reason in `why`.
    solve::PositionAt at;
    // Stays at its default when there is no position, so it may be read only after checking
    // `at.position`.
    solve::Solution solution;
    // The theoretical score the file holds for Black at the same empties (WTHOR); -1 for none.
    int recorded = -1;
};

// Workers draw indexes from one atomic counter, so each game is solved once and a slow game holds
// up only its own thread. Every worker has its own solver and writes only to the elements it drew,
// which is why no lock is needed; the vector must not change size meanwhile.
void SolveInParallel(std::vector<GameToSolve>& games, const SolveOptions& options) {
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        solve::Solver solver(TableBytes(options));
        for (std::size_t i = next++; i < games.size(); i = next++) {
            if (games[i].at.position) games[i].solution = solver.Solve(*games[i].at.position);
        }
    };
    // No more threads than games, which saves building solvers with nothing to do: 8 jobs and 3
    // games make 3 threads. With no games this is 0, no thread is started, and the call to work()
    // below finds nothing to take.
    const int threads = std::min<int>(SearchThreads(options.jobs), static_cast<int>(games.size()));
    std::vector<std::thread> pool;
    // Counts from 1 because the calling thread does a share of the work itself.
    for (int t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    for (std::thread& thread : pool) thread.join();
}

int SolveFiles(const SolveOptions& options, CommandContext& context) {
    std::vector<GameToSolve> games;
    bool unreadable = false;
    bool someNot = false;
    for (const std::string& file : options.files) {
        const records::GameSinks sinks{
            [&](records::GameRecord&& game) {
                // A recorded score can be compared only when it was computed at the same number of
                // empties; otherwise the game is stored with -1, for none.
                const bool same = game.theoreticalDepth == options.empties;
                games.push_back({file,
                                 game.line,
                                 game.index,
                                 solve::PositionAtEmpties(game.moves, options.empties),
                                 {},
                                 same ? game.theoreticalBlack : -1});
                return true;
            },
            [&](records::ReadProblem&& problem) {
                // Only a refused problem affects the exit status and goes to standard output with
                // the results. Others are notes on standard error. Both are printed while reading,
                // ahead of every solved game.
                someNot = someNot || problem.refused;
                if (problem.refused && options.json) {
                    context.out << JsonLine(ReadProblemJson(file, problem)) << '\n';
                } else if (problem.refused) {
                    PrintReadProblem(context.out, file, problem);
                } else {
                    context.err << "note: ";
                    PrintReadProblem(context.err, file, problem);
                }
            }};
        if (!ReadInput(file, sinks, context.err)) unreadable = true;
    }
    SolveInParallel(games, options);
    for (const GameToSolve& game : games) {
        const std::string where = Location(game.file, game.line, 0, game.index);
        if (!game.at.position) {
            someNot = true;
            if (options.json) {
                nlohmann::ordered_json json = {{"file", game.file}, {"game", game.index}};
                if (game.line > 0) json["line"] = game.line;
                json["error"] = "cannot reach " + std::to_string(options.empties) +
                                " empty squares: " + game.at.why;
                context.out << JsonLine(json) << '\n';
            } else {
                context.out << where << ": cannot reach " << options.empties
                            << " empty squares: " << game.at.why << '\n';
            }
            continue;
        }
        const Position& position = *game.at.position;
        // The solver scores for the side to move; the sign is turned when that is White, so that
        // everything below speaks for Black.
        const int black =
            position.toMove == Side::Black ? game.solution.score : -game.solution.score;
        // Turns a disc difference into Black's count, the two counts adding up to 64: +18 gives 41
        // to 23, and -4 gives 30 to 34.
        const int blackDiscs = (64 + black) / 2;
        const std::string best = BestName(position, game.solution);
        if (options.json) {
            nlohmann::ordered_json json = {{"file", game.file}, {"game", game.index}};
            if (game.line > 0) json["line"] = game.line;
            json["empties"] = options.empties;
            json["to_move"] = position.toMove == Side::Black ? "black" : "white";
            json["black"] = blackDiscs;
            json["score"] = black;
            json["best"] = best;
            json["nodes"] = game.solution.nodes;
            if (game.recorded >= 0) {
                json["recorded"] = game.recorded;
                json["agrees"] = game.recorded == blackDiscs;
            }
            context.out << JsonLine(json) << '\n';
        } else {
            context.out << where << ": " << options.empties << " empties, "
                        << SideName(position.toMove) << " to move: perfect play " << blackDiscs
                        << '-' << 64 - blackDiscs << ", best " << best;
            // A missing record needs no test here, since -1 never equals a disc count.
            if (game.recorded == blackDiscs) {
                context.out << "; the file says " << game.recorded << " too";
            } else if (game.recorded >= 0) {
                context.out << "; the file says " << game.recorded << ", not " << blackDiscs;
            }
            context.out << '\n';
        }
        if (game.recorded >= 0 && game.recorded != blackDiscs) someNot = true;
    }
    // An unreadable file outranks a game that could not be solved or a score that disagrees,
    // though the results of the other files have been printed by now.
    if (unreadable) return kUnreadable;
    return someNot ? kSomeNotSound : kAllSound;
}

}  // namespace

std::optional<Position> ParseBoardText(const std::string& board, const std::string& toMove,
                                       std::string& error) {
    // Checked first, since the loop below indexes all 64 characters.
    if (board.size() != 64) {
        error = "a board is 64 characters (X, O or -), A1 B1 ... H8; this one has " +
                std::to_string(board.size());
        return std::nullopt;
    }
    Position position;
    position.board = Board{};
    for (std::size_t cell = 0; cell < 64; ++cell) {
        // Character n sets bit n, row by row from A1: index 0 is A1, 8 is A2 and 18 is C3, which
        // an error message calls character 19.
        const std::uint64_t bit = std::uint64_t{1} << cell;
        switch (board[cell]) {
            case 'X':
                position.board.black |= bit;
                break;
            case 'O':
                position.board.white |= bit;
                break;
            case '-':
                break;
            default:
                error = std::string("character ") + std::to_string(cell + 1) + " of the board, '" +
                        board[cell] + "' on " + Square::OfCell(static_cast<int>(cell)).Name() +
                        ", is not X, O or -";
                return std::nullopt;
        }
    }
    if (toMove != "X" && toMove != "O") {
        error = "the side to move is X or O, not \"" + toMove + "\"";
        return std::nullopt;
    }
    position.toMove = toMove == "X" ? Side::Black : Side::White;
    // Both colours must have a disc. On an empty board the message names black, which is tested
    // first.
    if (position.board.black == 0 || position.board.white == 0) {
        error = std::string("the board has no ") +
                (position.board.black == 0 ? "black (X)" : "white (O)") + " disc";
        return std::nullopt;
    }
    return position;
}

int SearchThreads(int jobs) {
    if (jobs > 0) return jobs;
    // The standard library may report 0 when it cannot tell the number of cores, hence the minimum
    // of 1.
    return std::max(1U, std::thread::hardware_concurrency());
}

// Exactly one source of positions is accepted. Both or neither is a usage error, answered with the
// same status as unreadable input.
int RunSolve(const SolveOptions& options, CommandContext& context) {
    if (!options.board.empty()) {
        if (!options.files.empty()) {
            context.err << "velmo-cli: solve takes --board or files, not both\n";
            return kUnreadable;
        }
        return SolveBoard(options, context);
    }
    if (options.files.empty()) {
        context.err << "velmo-cli: solve needs files of games, or --board BOARD TO_MOVE\n";
        return kUnreadable;
    }
    return SolveFiles(options, context);
}

void AddSolveCommand(CLI::App& app, CommandContext& context) {
    // Shared with the callback, because the parser writes to these fields and runs the callback
    // after this function has returned.
    auto options = std::make_shared<SolveOptions>();
    CLI::App* solve = app.add_subcommand(
        "solve", "Perfect play: the exact score of a position, or of every game at N empties");
    solve->add_flag("--json", options->json, "One JSON object per position");
    solve->add_option("--empties", options->empties, "Solve each game where N squares are empty")
        ->check(CLI::Range(0, 60))
        ->capture_default_str();
    solve->add_option("--jobs", options->jobs, "Search threads (0: every core)")
        ->check(CLI::Range(0, 1024))
        ->capture_default_str();
    solve
        ->add_option("--table-mb", options->tableMegabytes,
                     "The transposition table of each thread, in MB")
        ->check(CLI::Range(1, 65536))
        ->capture_default_str();
    solve
        ->add_option("--board", options->board,
                     "One position: 64 characters A1 B1 ... H8 (X, O, -) and X or O to move")
        ->expected(2);
    // Not marked as required, since --board can take its place; RunSolve reports when both are
    // absent.
    solve->add_option("FILE", options->files, "Files of games in any format; - is standard input");
    solve->callback([options, &context] { context.status = RunSolve(*options, context); });
}

}  // namespace velmo::cli

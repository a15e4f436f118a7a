/*
 * Defines the `tournament` command and its three subcommands, which make, fill and list a
 * workbook. Parsing fills an options struct, the subcommand's callback passes it to the matching
 * Run function, and the returned code goes into `context.status`. Each Run function creates or
 * opens the workbook for itself, so nothing is shared between them but the context. Results go to
 * `context.out` and messages to `context.err`. Input is gathered and checked before anything is
 * written to a workbook.
 */
#include "cli/tournament_command.h"

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "cli/inputs.h"
#include "cli/report.h"
#include "notation/notation.h"
#include "tournament/games.h"
#include "tournament/lists.h"
#include "tournament/workbook.h"

namespace velmo::cli {

namespace {

// Reads in binary so that the parsers get the bytes unchanged; a players list may be a WTHOR.JOU,
// which is not text. On failure the message is already printed, so a caller only has to return.
bool ReadFile(const std::string& path, std::string& bytes, CommandContext& context) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        context.err << "velmo-cli: " << path << ": " << std::strerror(errno) << '\n';
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

void PrintListProblems(const std::string& file, const std::vector<tournament::ListProblem>& list,
                       CommandContext& context) {
    for (const tournament::ListProblem& problem : list) {
        context.err << "velmo-cli: " << file;
        if (problem.line > 0) context.err << ':' << problem.line;
        context.err << ": " << problem.message << '\n';
    }
}

}  // namespace

int RunTournamentNew(const TournamentNewOptions& options, CommandContext& context) {
    // Both dates are optional, so an empty one passes; only a date that was given has to be a day.
    for (const std::string* date : {&options.date, &options.endDate}) {
        if (!date->empty() && !tournament::IsDay(*date)) {
            context.err << "velmo-cli: the date \"" << *date
                        << "\" is not a day written YYYY-MM-DD; nothing was made\n";
            return kUnreadable;
        }
    }
    // Both lists are read before the workbook is made, so a list with a problem makes nothing.
    tournament::PlayerList players;
    if (!options.players.empty()) {
        std::string bytes;
        if (!ReadFile(options.players, bytes, context)) return kUnreadable;
        players = tournament::ReadPlayers(bytes, options.players);
        PrintListProblems(options.players, players.problems, context);
    }
    tournament::PairingList pairings;
    std::vector<tournament::ListProblem> unknown;
    if (!options.pairings.empty()) {
        std::string bytes;
        if (!ReadFile(options.pairings, bytes, context)) return kUnreadable;
        pairings = tournament::ReadPairings(bytes);
        // Without a players list `players.players` is empty here, and the pairings are checked
        // against no names at all.
        unknown = tournament::UnknownPlayers(pairings, players.players);
        PrintListProblems(options.pairings, pairings.problems, context);
        PrintListProblems(options.pairings, unknown, context);
    }
    // The test waits until both lists are read, so one run reports the problems of both files.
    if (!players.problems.empty() || !pairings.problems.empty() || !unknown.empty()) {
        context.err << "velmo-cli: " << options.file << ": nothing was made\n";
        return kUnreadable;
    }

    tournament::OpenOutcome made = tournament::Workbook::Create(
        options.file, {options.name, options.place, options.date, options.endDate});
    if (!made) {
        context.err << "velmo-cli: " << made.error << '\n';
        return kUnreadable;
    }
    // Players go in before the pairings that name them. The pairings are tried only if that
    // succeeded, so `status` holds the first failure and one test covers both steps.
    tournament::Status status = made.workbook->AddPlayers(players.players);
    if (status) status = made.workbook->AddPairings(pairings.pairings);
    if (!status) {
        // The workbook is released before its file is deleted, because some platforms refuse to
        // remove a file that is still open. Removing it keeps a half-filled workbook from being
        // left behind.
        made.workbook.reset();
        std::filesystem::remove(options.file);
        context.err << "velmo-cli: " << status.message << '\n';
        return kUnreadable;
    }
    context.out << options.file << ": " << options.name << ", " << made.workbook->Players().size()
                << " players, " << pairings.pairings.size() << " pairings\n";
    return kAllSound;
}

int RunTournamentImport(const TournamentImportOptions& options, CommandContext& context) {
    tournament::OpenOutcome opened =
        tournament::Workbook::Open(options.file, tournament::Access::Change);
    if (!opened) {
        context.err << "velmo-cli: " << opened.error << '\n';
        return kUnreadable;
    }
    tournament::Workbook& workbook = *opened.workbook;
    // One placer serves all the input files, and it sees the games in the order the files were
    // given.
    tournament::GamePlacer placer(workbook, options.round);
    std::vector<tournament::StoredGame> games;
    bool unreadable = false;
    bool skipped = false;
    for (const std::string& file : options.games) {
        // Games are only collected here. Nothing reaches the workbook until every file has been
        // read, which is what lets one unreadable file cancel the whole import.
        const records::GameSinks sinks{[&](records::GameRecord&& game) {
                                           games.push_back(placer.Place(game));
                                           return true;
                                       },
                                       [&](records::ReadProblem&& problem) {
                                           // A refused game does not stop the import; it only
                                           // changes the final status. Other problems are printed
                                           // and leave the status alone.
                                           if (problem.refused) skipped = true;
                                           PrintReadProblem(context.err, file, problem);
                                       }};
        // The loop goes on after a file that cannot be read, so the later files' problems are
        // reported in the same run.
        if (!ReadInput(file, sinks, context.err)) unreadable = true;
    }
    if (unreadable) {
        context.err << "velmo-cli: " << options.file << ": no game was imported\n";
        return kUnreadable;
    }
    const tournament::Status status = workbook.Store(games);
    if (!status) {
        context.err << "velmo-cli: " << status.message << '\n';
        return kUnreadable;
    }
    context.out << options.file << ": " << games.size() << (games.size() == 1 ? " game" : " games")
                << " imported\n";
    // With 10 games stored and 1 refused, the output says "10 games imported" and the status is
    // kSomeNotSound; the 10 stay in the workbook.
    return skipped ? kSomeNotSound : kAllSound;
}

int RunTournamentShow(const TournamentShowOptions& options, CommandContext& context) {
    tournament::OpenOutcome opened =
        tournament::Workbook::Open(options.file, tournament::Access::Read);
    if (!opened) {
        context.err << "velmo-cli: " << opened.error << '\n';
        return kUnreadable;
    }
    const tournament::Workbook& workbook = *opened.workbook;
    for (const int round : workbook.Rounds()) {
        // Without a round option every round is listed. A round the workbook does not have prints
        // no lines and still returns kAllSound.
        if (options.round && round != *options.round) continue;
        for (const tournament::RoundEntry& entry : workbook.Round(round)) {
            // The "-" stands in for a missing paper result, so a line keeps its six tab-separated
            // columns.
            context.out << entry.round << '\t' << entry.table << '\t' << entry.black << '\t'
                        << entry.white << '\t'
                        << (entry.paperResult ? ResultText(*entry.paperResult) : "-") << '\t'
                        << tournament::StateName(entry.state) << '\n';
        }
    }
    return kAllSound;
}

void AddTournamentCommand(CLI::App& app, CommandContext& context) {
    CLI::App* command =
        app.add_subcommand("tournament", "Make a tournament workbook, import games, list them");
    command->require_subcommand(1);

    // The parser writes into this struct after this function has returned, so the callback's copy
    // of the shared pointer keeps it alive. `context` is captured by reference and must outlive
    // the parsing.
    auto made = std::make_shared<TournamentNewOptions>();
    CLI::App* create = command->add_subcommand("new", "Make a new tournament workbook");
    create->add_option("FILE", made->file, "The workbook to make")->required();
    create->add_option("--name", made->name, "The tournament's name")->required();
    create->add_option("--place", made->place, "Where it is played");
    create->add_option("--date", made->date, "Its first day, YYYY-MM-DD");
    create->add_option("--end-date", made->endDate, "Its last day, YYYY-MM-DD");
    create->add_option("--players", made->players,
                       "The players: a WTHOR.JOU, or names one a line with optional country and "
                       "number");
    create->add_option("--pairings", made->pairings,
                       "The pairings, CSV: round, table, black, white, optionally result");
    create->callback([made, &context] { context.status = RunTournamentNew(*made, context); });

    auto import = std::make_shared<TournamentImportOptions>();
    CLI::App* importing = command->add_subcommand("import", "Copy games into a workbook");
    importing->add_option("FILE", import->file, "The workbook")->required();
    importing->add_option("GAMES", import->games, "Files of games in any format")->required();
    // Zero and negative rounds are rejected during parsing, before the callback runs. When the
    // option is absent the optional stays empty, which is how the placer is told that no round was
    // chosen.
    importing
        ->add_option("--round", import->round,
                     "The round for games no pairing waits for (the last round without it)")
        ->check(CLI::PositiveNumber);
    importing->callback(
        [import, &context] { context.status = RunTournamentImport(*import, context); });

    auto show = std::make_shared<TournamentShowOptions>();
    CLI::App* showing = command->add_subcommand(
        "show", "One line a game: round, table, Black, White, paper result, state");
    showing->add_option("FILE", show->file, "The workbook")->required();
    showing->add_option("--round", show->round, "This round alone")->check(CLI::PositiveNumber);
    showing->callback([show, &context] { context.status = RunTournamentShow(*show, context); });
}

}  // namespace velmo::cli

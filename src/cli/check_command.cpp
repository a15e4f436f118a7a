#include "cli/check_command.h"

#include <CLI/CLI.hpp>
#include <memory>

#include "cli/game_check.h"
#include "cli/inputs.h"
#include "cli/progress.h"
#include "cli/report.h"

namespace velmo::cli {

namespace {

std::string Count(std::uint64_t n, const char* one, const char* many) {
    return std::to_string(n) + ' ' + (n == 1 ? one : many);
}

// Checks one file's games as they are read. A part of the file that gave no game counts as a
// game that is not sound.
class FileCheck {
public:
    FileCheck(const std::string& file, bool json, CommandContext& context, Progress& progress)
        : file_(file), json_(json), context_(context), progress_(progress) {}

    records::GameSinks Sinks() {
        return {[this](records::GameRecord&& game) {
                    Game(game);
                    return true;
                },
                [this](records::ReadProblem&& problem) { Problem(problem); }};
    }

    std::uint64_t games = 0;
    std::uint64_t unsound = 0;

private:
    void Game(const records::GameRecord& game) {
        ++games;
        progress_.Game(file_);
        const GameCheck check = CheckGame(game);
        if (!check.Sound()) ++unsound;
        if (json_) {
            context_.out << JsonLine(GameJson(file_, game, check)) << '\n';
        } else {
            PrintProblems(context_.out, file_, game, check);
        }
    }

    void Problem(const records::ReadProblem& problem) {
        // A note (a name list missing beside a games file, say) loses no game: it is told with
        // the messages and leaves the count of sound games alone.
        if (!problem.refused) {
            context_.err << "note: ";
            PrintReadProblem(context_.err, file_, problem);
            return;
        }
        ++games;
        ++unsound;
        if (json_) {
            context_.out << JsonLine(ReadProblemJson(file_, problem)) << '\n';
        } else {
            PrintReadProblem(context_.out, file_, problem);
        }
    }

    const std::string& file_;
    bool json_;
    CommandContext& context_;
    Progress& progress_;
};

}  // namespace

int RunCheck(const CheckOptions& options, CommandContext& context) {
    Progress progress(context.err, context.progress);
    std::uint64_t games = 0;
    std::uint64_t unsound = 0;
    std::uint64_t unreadable = 0;
    for (const std::string& file : options.files) {
        FileCheck check(file, options.json, context, progress);
        if (!ReadInput(file, check.Sinks(), context.err)) ++unreadable;
        games += check.games;
        unsound += check.unsound;
    }
    progress.Done();

    // With --json the output is JSON alone, one object a line; the summary goes with the
    // messages.
    std::ostream& summary = options.json ? context.err : context.out;
    summary << Count(games, "game", "games") << " in "
            << Count(options.files.size() - unreadable, "file", "files") << ": "
            << (games - unsound) << " sound, " << unsound << " not sound";
    if (unreadable > 0) summary << "; " << Count(unreadable, "file", "files") << " not read";
    summary << '\n';

    if (unreadable > 0) return kUnreadable;
    return unsound > 0 ? kSomeNotSound : kAllSound;
}

void AddCheckCommand(CLI::App& app, CommandContext& context) {
    auto options = std::make_shared<CheckOptions>();
    CLI::App* check = app.add_subcommand(
        "check", "Replay every game of each file and report every game that is not sound");
    check->add_flag("--json", options->json, "One JSON object per game, one a line");
    check->add_option("FILE", options->files, "Files of games in any format; - is standard input")
        ->required();
    check->callback([options, &context] { context.status = RunCheck(*options, context); });
}

}  // namespace velmo::cli

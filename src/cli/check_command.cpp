#include "cli/check_command.h"

#include <CLI/CLI.hpp>
#include <filesystem>
#include <memory>
#include <system_error>

#include "cli/game_check.h"
#include "cli/inputs.h"
#include "cli/progress.h"
#include "cli/report.h"
#include "cli/solved_cache.h"
#include "cli/theoretical.h"
#include "files/file_set.h"

namespace velmo::cli {

namespace {

std::string Count(std::uint64_t n, const char* one, const char* many) {
    return std::to_string(n) + ' ' + (n == 1 ? one : many);
}

// What the theoretical scores came to.
struct TheoreticalTally {
    std::uint64_t checked = 0;
    std::uint64_t differ = 0;
    // Games with no theoretical score, or whose moves cannot be played to its depth.
    std::uint64_t unchecked = 0;
};

// Checks one file's games as they are read. A part of the file that gave no game counts as a
// game that is not sound. With a queue, the games wait there for their theoretical scores and
// are told in their order once solved.
class FileCheck {
public:
    FileCheck(const std::string& file, bool json, CommandContext& context, Progress& progress,
              TheoreticalQueue* queue, TheoreticalTally& tally)
        : file_(file),
          json_(json),
          context_(context),
          progress_(progress),
          queue_(queue),
          tally_(tally) {}

    records::GameSinks Sinks() {
        return {[this](records::GameRecord&& game) { return Game(std::move(game)); },
                [this](records::ReadProblem&& problem) {
                    if (queue_ == nullptr) {
                        Problem(problem);
                        return;
                    }
                    queue_->AddStep([this, problem = std::move(problem)] {
                        Problem(problem);
                        return true;
                    });
                }};
    }

    std::uint64_t games = 0;
    std::uint64_t unsound = 0;

private:
    bool Game(records::GameRecord&& game) {
        ++games;
        progress_.Game(file_);
        GameCheck check = CheckGame(game);
        if (!check.Sound()) ++unsound;
        if (queue_ == nullptr) {
            Tell(game, check, nullptr);
            return true;
        }
        if (game.theoreticalBlack < 0 || game.theoreticalDepth < 1) {
            ++tally_.unchecked;
            return queue_->AddStep([this, game = std::move(game), check = std::move(check)] {
                Tell(game, check, nullptr);
                return true;
            });
        }
        const int depth = game.theoreticalDepth;
        return queue_->Add(std::move(game), depth, false,
                           [this, check = std::move(check)](records::GameRecord&& solved,
                                                            const TheoreticalScore& score) {
                               Tell(solved, check, &score);
                               return true;
                           });
    }

    // The game's problems, then its theoretical score where perfect play gives another.
    void Tell(const records::GameRecord& game, const GameCheck& check,
              const TheoreticalScore* score) {
        // A game that cannot be played to the depth is not sound already, and says why.
        const bool compared = score != nullptr && !score->unplayable;
        if (score != nullptr) ++(compared ? tally_.checked : tally_.unchecked);
        const bool differs = compared && score->black != game.theoreticalBlack;
        if (differs) ++tally_.differ;
        if (json_) {
            nlohmann::ordered_json json = GameJson(file_, game, check);
            if (compared) {
                json["theoretical"] = game.theoreticalBlack;
                json["theoretical_depth"] = score->depth;
                json["perfect_play"] = score->black;
            }
            context_.out << JsonLine(json) << '\n';
            return;
        }
        PrintProblems(context_.out, file_, game, check);
        if (!differs) return;
        const std::string& name = game.file.empty() ? file_ : game.file;
        const std::string where = game.place.empty() ? Location(name, game.line, 0, game.index)
                                                     : name + ": " + game.place;
        context_.out << where << ": the theoretical score is " << game.theoreticalBlack
                     << ", perfect play from " << score->depth << " empties gives " << score->black
                     << (score->source == ScoreSource::Real ? " (the game ends sooner)" : "")
                     << '\n';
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
    TheoreticalQueue* queue_;
    TheoreticalTally& tally_;
};

// A games file is read with the name lists beside it, and a change of the folder a killed run
// left is half the old files and half the new. It is completed first, as the next convert into
// the folder would, or the file is not read: a half state is never checked as sound.
bool SettleFolder(const std::string& file, std::ostream& err) {
    if (file == "-") return true;
    std::error_code error;
    const std::filesystem::path path = std::filesystem::canonical(file, error);
    // The reader says what is wrong with a path that leads nowhere.
    if (error) return true;
    const std::string folder = path.parent_path().string();
    if (!FileSet::ChangeLeft(folder)) return true;
    std::string reason;
    const std::unique_ptr<FileSet> set = FileSet::Open(folder, reason);
    if (set != nullptr) {
        if (set->CompletedLeftChange()) {
            err << "note: " << folder
                << ": a change of the folder that a killed run left unfinished was completed\n";
        }
        return true;
    }
    err << file << ": not checked: " << reason << '\n';
    return false;
}

}  // namespace

int RunCheck(const CheckOptions& options, CommandContext& context) {
    if (options.theoretical) {
        if (const std::string problem = TableMemoryProblem(options.search); !problem.empty()) {
            context.err << "velmo-cli: " << problem << '\n';
            return kUnreadable;
        }
    }
    std::unique_ptr<SolvedCache> cache;
    if (options.theoretical) cache = OpenSolvedCache(options.search, options.files);
    TheoreticalTally tally;
    std::uint64_t games = 0;
    std::uint64_t unsound = 0;
    std::uint64_t unreadable = 0;
    std::string failure;
    {
        Progress progress(context.err, context.progress);
        std::unique_ptr<TheoreticalQueue> queue;
        if (options.theoretical) {
            queue = std::make_unique<TheoreticalQueue>(options.search, cache.get(), &progress);
        }
        // The file names stay put while their games wait in the queue.
        for (const std::string& file : options.files) {
            if (!SettleFolder(file, context.err)) {
                ++unreadable;
                continue;
            }
            FileCheck check(file, options.json, context, progress, queue.get(), tally);
            if (!ReadInput(file, check.Sinks(), context.err)) ++unreadable;
            // What waits of this file is told before its checker goes.
            if (queue) queue->Finish();
            games += check.games;
            unsound += check.unsound;
            if (queue && !queue->Failure().empty()) break;
        }
        if (queue) failure = queue->Failure();
        progress.Done();
    }
    PrintCacheNotes(cache.get(), context.err);
    if (!failure.empty()) {
        context.err << "velmo-cli: " << failure << "; the theoretical scores are not all checked\n";
        return kUnreadable;
    }

    // With --json the output is JSON alone, one object a line; the summary goes with the
    // messages.
    std::ostream& summary = options.json ? context.err : context.out;
    summary << Count(games, "game", "games") << " in "
            << Count(options.files.size() - unreadable, "file", "files") << ": "
            << (games - unsound) << " sound, " << unsound << " not sound";
    if (options.theoretical) {
        summary << "; " << Count(tally.checked, "theoretical score", "theoretical scores")
                << " checked, " << tally.differ << (tally.differ == 1 ? " differs" : " differ");
        if (tally.unchecked > 0) summary << ", " << tally.unchecked << " not checked";
    }
    if (unreadable > 0) summary << "; " << Count(unreadable, "file", "files") << " not read";
    summary << '\n';

    if (unreadable > 0) return kUnreadable;
    return unsound > 0 || tally.differ > 0 ? kSomeNotSound : kAllSound;
}

void AddCheckCommand(CLI::App& app, CommandContext& context) {
    auto options = std::make_shared<CheckOptions>();
    CLI::App* check = app.add_subcommand(
        "check", "Replay every game of each file and report every game that is not sound");
    check->add_flag("--json", options->json, "One JSON object per game, one a line");
    check->add_flag("--theoretical", options->theoretical,
                    "Solve each game with a theoretical score (WTHOR) at its depth and report "
                    "every score that differs");
    auto search = std::make_shared<SearchOptions>();
    search->Add(*check, options->search, "--theoretical: ");
    check->add_option("FILE", options->files, "Files of games in any format; - is standard input")
        ->required();
    check->callback([options, search, check, &context] {
        if (!options->theoretical) {
            for (const char* name : SearchOptions::kNames) {
                if (check->count(name) > 0) {
                    context.err << "velmo-cli: " << name << " is for --theoretical\n";
                    context.status = kUnreadable;
                    return;
                }
            }
        }
        search->Apply(options->search);
        context.status = RunCheck(*options, context);
    });
}

}  // namespace velmo::cli

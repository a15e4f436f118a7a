/*
 * Turns games from any mix of inputs into one output format, which is put in place only after
 * every input has been read. As games arrive, list formats become text at once, folder formats
 * keep the games, and WTHOR games go to a pending change of the folder, by way of a queue when
 * theoretical scores are to be solved. A refused game, a failed search or an unreadable input ends
 * the run with nothing written, while a skipped part of an input only changes the exit status. The
 * parse callback settles the options before the conversion starts.
 */
#include "cli/convert_command.h"

#include <CLI/CLI.hpp>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <vector>

#include "cli/inputs.h"
#include "cli/progress.h"
#include "cli/report.h"
#include "cli/solved_cache.h"
#include "cli/theoretical.h"
#include "files/safe_write.h"
#include "records/writer.h"
#include "tournament/export.h"
#include "tournament/workbook.h"

namespace velmo::cli {

namespace {

void Warn(CommandContext& context, const std::string& path, const std::string& what) {
    context.err << "velmo-cli: warning: " << path << ": " << what << '\n';
}

// The command line never writes a file in place: a kill then could leave a mix of old and new.
bool WriteOne(CommandContext& context, const std::string& path, std::string_view bytes,
              bool scanFolder = true) {
    SafeWriteOptions safe;
    safe.inPlace = false;
    // WriteSheets sweeps the folder once itself and passes false; a single list file keeps the
    // default and sweeps here.
    safe.removeStaleTemporaries = scanFolder;
    const WriteOutcome outcome = WriteFileSafely(path, bytes, safe);
    if (!outcome.ok) context.err << "velmo-cli: " << path << ": " << outcome.reason << '\n';
    return outcome.ok;
}

// Move lists and GGF are written game by game as the games are read, so only the text is held,
// never the games; it goes to the output whole once every input was read.
bool WriteList(const ConvertOptions& options, const std::string& text, CommandContext& context) {
    // No -o and "-" both mean standard output.
    if (options.output.empty() || options.output == "-") {
        context.out << text;
        return true;
    }
    return WriteOne(context, options.output, text);
}

void PrintReport(const records::WriteReport& report, CommandContext& context) {
    // The records writer words one warning for each name list it had to change, naming the list.
    for (const std::string& warning : report.warnings) {
        context.err << "velmo-cli: warning: " << warning << '\n';
    }
    for (const std::string& note : report.notes) context.err << "note: " << note << '\n';
}

// One file a game, named as the window proposes; a name met again in the same run gets " (2)",
// " (3)" … so no game overwrites another. A file of that name already in the folder is replaced,
// so converting again gives the same folder.
bool WriteSheets(const ConvertOptions& options, const std::vector<records::GameRecord>& games,
                 CommandContext& context) {
    std::error_code error;
    if (std::filesystem::exists(options.output, error) &&
        !std::filesystem::is_directory(options.output, error)) {
        context.err << "velmo-cli: " << options.output << ": a file, not a folder to write into\n";
        return false;
    }
    // A folder already there is no error, and this call sets `error` anew, so nothing left from
    // the tests above counts.
    std::filesystem::create_directories(options.output, error);
    if (error) {
        context.err << "velmo-cli: " << options.output
                    << ": cannot make the folder: " << error.message() << '\n';
        return false;
    }
    // One pass over the folder for what killed saves left, not one for each file.
    RemoveStaleTemporaries(options.output);
    std::set<std::string> used;
    std::vector<std::string> paths;
    paths.reserve(games.size());
    for (const records::GameRecord& game : games) {
        const std::string base = records::RecordFileName(game);
        std::string name = base + ".txt";
        // The search starts at 2 for each game and takes the first free name, which also steps
        // over a game whose own name ends that way. With bases "x (2)", "x" and "x", the files are
        // "x (2).txt", "x.txt" and "x (3).txt".
        for (int k = 2; used.count(name) > 0; ++k) name = base + " (" + std::to_string(k) + ").txt";
        used.insert(name);
        paths.push_back((std::filesystem::path(options.output) / name).string());
    }
    // A file that cannot be replaced is found before the first is written, not halfway.
    for (const std::string& path : paths) {
        if (const std::string why = WhyNotWritable(path); !why.empty()) {
            context.err << "velmo-cli: " << path << ": " << why << "; nothing written\n";
            return false;
        }
    }
    // `paths` was filled in the order of `games`, so one index serves both. A write that fails
    // here ends the run, and the files written before it stay.
    for (std::size_t i = 0; i < games.size(); ++i) {
        const records::GameRecord& game = games[i];
        const std::string& path = paths[i];
        if (options.to == records::Format::Text) {
            if (!WriteOne(context, path, records::TextBytes(game), false)) return false;
        } else {
            const CodePageText bytes = records::IsaacBytes(game);
            if (!WriteOne(context, path, bytes.bytes, false)) return false;
            // The warning follows the write, so it is given only for a file that exists.
            if (bytes.replaced) {
                Warn(context, path, "characters outside Windows-1252 were written as \"?\"");
            }
        }
    }
    return true;
}

// Only 1 takes the singular: "0 games", "1 game", "2 games".
std::string Counted(std::uint64_t n, const char* one, const char* many) {
    return std::to_string(n) + ' ' + (n == 1 ? one : many);
}

std::string TheoreticalSummary(int depth, const TheoreticalCounts& counts) {
    return "theoretical scores at " +
           Counted(static_cast<std::uint64_t>(depth), "empty", "empties") + " for " +
           Counted(counts.games, "game", "games") + ": " + std::to_string(counts.solved) +
           " solved now, " + std::to_string(counts.cached) + " found in the cache, " +
           Counted(counts.repeated, "repeated position", "repeated positions") + ", " +
           std::to_string(counts.kept) + " kept from the input, " +
           Counted(counts.real, "game that ends sooner", "games that end sooner");
}

}  // namespace

// Misused options are refused before any input is read. Every return before the switch leaves the
// WTHOR change uncommitted, which is what makes "nothing written" true.
int RunConvert(const ConvertOptions& options, CommandContext& context) {
    const bool toFolder =
        options.to == records::Format::Text || options.to == records::Format::Isaac;
    if ((toFolder || options.to == records::Format::Wthor) && options.output.empty()) {
        context.err << "velmo-cli: convert --to " << records::FormatName(options.to) << " needs -o "
                    << (toFolder ? "FOLDER" : "FILE.wtb or -o FOLDER") << '\n';
        return kUnreadable;
    }
    // The option accepts 1 to 65535, so 0 can stand for no year given.
    if (options.year != 0 && options.to != records::Format::Wthor) {
        context.err << "velmo-cli: --year is for --to wthor\n";
        return kUnreadable;
    }

    // Asked before the WTHOR change begins, so a search that cannot run never takes the folder's
    // lock.
    if (options.to == records::Format::Wthor && options.theoretical.solve) {
        if (const std::string problem = TableMemoryProblem(options.theoretical); !problem.empty()) {
            context.err << "velmo-cli: " << problem << '\n';
            return kUnreadable;
        }
    }

    // WTHOR is written as the games come, into a change of the folder that holds its lock from
    // the reading of the name lists to the end.
    std::unique_ptr<records::WthorWrite> wthor;
    if (options.to == records::Format::Wthor) {
        std::string reason;
        records::WthorWriteOptions wthorOptions;
        wthorOptions.output = options.output;
        wthorOptions.year = options.year;
        // A tournament's players keep the numbers of the list they were imported from.
        for (const std::string& input : options.files) {
            // Only the first workbook among the inputs gives numbers. The loop ends there even if
            // it did not open, and the players are then left unset.
            if (!IsWorkbookFile(input)) continue;
            const tournament::OpenOutcome workbook =
                tournament::Workbook::Open(input, tournament::Access::Read);
            if (workbook) {
                wthorOptions.players = tournament::WthorNumberedNames(workbook.workbook->Players());
            }
            break;
        }
        // From here on `wthor` is set exactly when the target is WTHOR, and the tests below use it
        // for that.
        wthor = records::WthorWrite::Begin(wthorOptions, reason);
        if (!wthor) {
            context.err << "velmo-cli: " << options.output << ": " << reason << '\n';
            return kUnreadable;
        }
    }

    const bool toList = options.to == records::Format::MoveList ||
                        options.to == records::Format::Ggf || options.to == records::Format::Pgn;
    std::ostringstream list;
    // Written once ahead of all inputs, so the games of several files share one header.
    if (options.to == records::Format::MoveList) records::WriteMoveListHeader(list);
    std::vector<records::GameRecord> games;
    bool unreadable = false;
    bool skipped = false;
    std::string refused;
    std::string failure;

    // The theoretical scores are solved on other threads ahead of the writer, which takes the
    // games in their order.
    const TheoreticalOptions& theoretical = options.theoretical;
    // Without solving there is no queue, and the games go straight to the writer.
    const bool solving = wthor && theoretical.solve && theoretical.depth >= 0;
    std::unique_ptr<SolvedCache> cache;
    if (solving) cache = OpenSolvedCache(theoretical, options.files);
    // 0 means no depth was given, since the callback turns a typed --depth 0 into no solving. The
    // first game queued then fixes the depth for the whole run.
    int depth = theoretical.depth;
    std::set<int> otherDepths;
    std::uint64_t otherDepthGames = 0;
    TheoreticalCounts counts;
    {
        // The queue is given pointers to the cache and the progress, so it is declared after both
        // and goes first. The block ends before the closing notes are printed.
        Progress progress(context.err, context.progress);
        std::unique_ptr<TheoreticalQueue> queue;
        if (solving) {
            queue = std::make_unique<TheoreticalQueue>(theoretical, cache.get(), &progress);
        }
        for (const std::string& file : options.files) {
            // `file` is copied into the callback because its games may still be waiting when the
            // loop has moved to the next input. What is taken by reference lives outside the loop.
            const auto write = [&, file](records::GameRecord&& game,
                                         const TheoreticalScore& score) {
                if (score.unplayable) {
                    Warn(context, Location(file, game.line, 0, game.index),
                         score.why + "; its real score is written as its theoretical one");
                }
                // The writer takes the score from the record itself, so the solved one must be put
                // there before Add.
                game.theoreticalBlack = score.black;
                game.theoreticalDepth = score.depth;
                return wthor->Add(game, refused);
            };
            const records::GameSinks sinks{
                [&](records::GameRecord&& game) {
                    progress.Game(file);
                    if (options.to == records::Format::MoveList) {
                        records::WriteMoveListGame(game, list);
                    } else if (options.to == records::Format::Pgn) {
                        records::WritePgnGame(game, list);
                    } else if (toList) {
                        records::WriteGgfGame(game, list);
                    } else if (queue && options.year != 0 && game.year != 0 &&
                               game.year != options.year) {
                        // A game --year leaves out is not solved, nor counted in the note; the
                        // writer, in its place among the games, counts it as left out.
                        return queue->AddStep([&wthor, &refused, game = std::move(game)] {
                            return wthor->Add(game, refused);
                        });
                    } else if (queue) {
                        // Without --depth, a WTHOR input keeps its own.
                        if (depth == 0) {
                            // Set once, by the first game to come here. If that game has depth 22,
                            // all are solved at 22; if it has none, kDefaultDepth holds even when
                            // a later input has 22.
                            depth =
                                game.theoreticalDepth >= 1 ? game.theoreticalDepth : kDefaultDepth;
                        }
                        // Counted for the closing note only. A negative depth is left out.
                        if (game.theoreticalDepth >= 0 && game.theoreticalDepth != depth) {
                            otherDepths.insert(game.theoreticalDepth);
                            ++otherDepthGames;
                        }
                        // The third argument lets a score from the input stand instead of being
                        // solved again; --resolve turns that off.
                        return queue->Add(std::move(game), depth, !theoretical.resolve, write);
                    } else if (wthor) {
                        if (!wthor->Add(game, refused)) return false;
                    } else {
                        // The games are kept whole because all file names must be settled, and
                        // each path tested, before the first file is written.
                        games.push_back(std::move(game));
                    }
                    return true;
                },
                [&](records::ReadProblem&& problem) {
                    // A note loses no game: it is told as one and leaves the status alone.
                    if (!problem.refused) {
                        context.err << "note: ";
                    } else {
                        // The rest is still written, but the run ends with kSomeNotSound.
                        skipped = true;
                    }
                    // Problems go to `err`, since `out` may be carrying the converted list.
                    PrintReadProblem(context.err, file, problem);
                }};
            // The loop goes on after an unreadable input, so one run names every such file. A
            // refused game or a failed search stops it at once.
            if (!ReadInput(file, sinks, context.err)) unreadable = true;
            if (!refused.empty() || (queue && !queue->Failure().empty())) break;
        }
        // Waiting for the remaining scores is pointless once it is known that nothing will be
        // written.
        if (queue && refused.empty() && !unreadable) queue->Finish();
        if (queue) {
            // Copied out because the queue ends with this block.
            failure = queue->Failure();
            counts = queue->Counts();
        }
    }
    PrintCacheNotes(cache.get(), context.err);
    // Tested after the queue has finished, as a game that was still waiting can be refused then
    // too. The first cause found is the only one told, even if several hold.
    if (!refused.empty()) {
        context.err << "velmo-cli: " << options.output << ": " << refused << "; nothing written\n";
        return kUnreadable;
    }
    if (!failure.empty()) {
        context.err << "velmo-cli: " << options.output << ": " << failure << "; nothing written\n";
        return kUnreadable;
    }
    if (unreadable) {
        context.err << "velmo-cli: nothing written\n";
        return kUnreadable;
    }

    bool written = false;
    switch (options.to) {
        case records::Format::MoveList:
        case records::Format::Ggf:
        case records::Format::Pgn:
        case records::Format::Csv:
            // From C++20 on, str() on a moved stream hands over its text instead of copying it.
            written = WriteList(options, std::move(list).str(), context);
            break;
        case records::Format::Wthor: {
            const records::WriteReport report = wthor->Commit();
            if (!report.ok) {
                context.err << "velmo-cli: " << options.output << ": " << report.reason
                            << "; nothing written\n";
            }
            // Printed for a failed commit too, so its warnings and notes are not lost.
            PrintReport(report, context);
            written = report.ok;
            break;
        }
        case records::Format::Text:
        case records::Format::Isaac:
            written = WriteSheets(options, games, context);
            break;
    }
    if (!written) return kUnreadable;
    // The notes on scores come only after a successful write.
    if (solving && counts.games > 0) {
        if (otherDepthGames > 0) {
            std::string depths;
            // The set gives each depth once, in rising order: three games at 22 and one at 20 read
            // "4 games" and "20, 22".
            for (const int other : otherDepths) {
                depths += (depths.empty() ? "" : ", ") + std::to_string(other);
            }
            context.err << "note: " << otherDepthGames
                        << (otherDepthGames == 1 ? " game" : " games")
                        << " of WTHOR input at another depth (" << depths << ") solved again at "
                        << Counted(static_cast<std::uint64_t>(depth), "empty", "empties") << '\n';
        }
        context.err << "note: " << TheoreticalSummary(depth, counts) << '\n';
    }
    return skipped ? kSomeNotSound : kAllSound;
}

// The callback runs during the later parse, when this function has returned. The option values are
// therefore held by shared pointers that it copies, while `context` is held by reference and must
// outlive the parse.
void AddConvertCommand(CLI::App& app, CommandContext& context) {
    auto options = std::make_shared<ConvertOptions>();
    CLI::App* convert = app.add_subcommand("convert", "Write the games of the files in one format");
    auto to = std::make_shared<std::string>();
    convert->add_option("--to", *to, "moves, ggf, pgn, wthor, text or isaac")
        ->required()
        ->check(CLI::IsMember({"moves", "ggf", "pgn", "wthor", "text", "isaac"}));
    convert->add_option("-o,--output", options->output,
                        "The file to write (moves, ggf: standard output without it; wthor: the "
                        ".wtb, or a folder for one WTH_YYYY.wtb a year), or the folder (text, "
                        "isaac)");
    convert
        ->add_option("--year", options->year,
                     "wthor: write the games of this year alone (and those without a date)")
        ->check(CLI::Range(1, 65535));
    TheoreticalOptions& theoretical = options->theoretical;
    convert
        ->add_option("--depth", theoretical.depth,
                     "wthor: the theoretical scores with perfect play from where N squares are "
                     "empty (default 24, or a WTHOR input's own); 0 solves nothing, as --no-solve")
        ->check(CLI::Range(0, 60));
    CLI::Option* resolve =
        convert->add_flag("--resolve", theoretical.resolve,
                          "wthor: solve the games of WTHOR inputs again instead of keeping their "
                          "theoretical scores");
    auto noSolve = std::make_shared<bool>(false);
    // Given together with --resolve, this is a parse error, so the callback never sees both.
    convert
        ->add_flag("--no-solve", *noSolve,
                   "wthor: solve nothing; without theoretical scores of one depth in the inputs, "
                   "the real scores are written with depth 1")
        ->excludes(resolve);
    auto search = std::make_shared<SearchOptions>();
    search->Add(*convert, theoretical, "wthor: ");
    convert->add_option("FILE", options->files, "Files of games in any format; - is standard input")
        ->required();
    convert->callback([options, to, noSolve, search, convert, &context] {
        // The result is dereferenced untested, which relies on the check on --to above: each name
        // allowed there must be one FormatFromName knows.
        options->to = *records::FormatFromName(*to);
        if (options->to != records::Format::Wthor) {
            // Presence is tested, not value, so even an option that repeats its default is refused
            // for another format.
            std::vector<const char*> names = {"--depth", "--resolve", "--no-solve"};
            names.insert(names.end(), std::begin(SearchOptions::kNames),
                         std::end(SearchOptions::kNames));
            for (const char* name : names) {
                if (convert->count(name) > 0) {
                    context.err << "velmo-cli: " << name << " is for --to wthor\n";
                    context.status = kUnreadable;
                    return;
                }
            }
        }
        TheoreticalOptions& theoretical = options->theoretical;
        // The count tells a typed 0, which turns solving off, from a depth left at 0 because the
        // option was not given, which leaves it on.
        theoretical.solve = !*noSolve && !(convert->count("--depth") > 0 && theoretical.depth == 0);
        // The search options are parsed into `search` and reach `theoretical` only here, so this
        // must come before RunConvert.
        search->Apply(theoretical);
        context.status = RunConvert(*options, context);
    });
}

}  // namespace velmo::cli

/*
 * Converts games from any number of inputs into one output format, in three stages: check the
 * options, read every input, then write. While reading, a sink turns each game into list text,
 * hands it to an open WTHOR change, or keeps it in memory for the one-file-a-game formats. The
 * output is committed only after the last input was read, so an unreadable input or a refused game
 * ends the run before that stage. Problems inside an input only lower the final status to "some
 * not sound".
 */
#include "cli/convert_command.h"

#include <CLI/CLI.hpp>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>

#include "cli/inputs.h"
#include "cli/progress.h"
#include "cli/report.h"
#include "files/safe_write.h"
#include "records/writer.h"

namespace velmo::cli {

namespace {

void Warn(CommandContext& context, const std::string& path, const std::string& what) {
    context.err << "velmo-cli: warning: " << path << ": " << what << '\n';
}

// The command line never writes a file in place: a kill then could leave a mix of old and new.
bool WriteOne(CommandContext& context, const std::string& path, std::string_view bytes,
              bool scanFolder = true) {
    // WriteSheets passes false for scanFolder because it clears stale temporaries once for the
    // whole folder; a single-file write leaves it true and has them cleared here.
    SafeWriteOptions safe;
    safe.inPlace = false;
    safe.removeStaleTemporaries = scanFolder;
    const WriteOutcome outcome = WriteFileSafely(path, bytes, safe);
    if (!outcome.ok) context.err << "velmo-cli: " << path << ": " << outcome.reason << '\n';
    return outcome.ok;
}

// Move lists and GGF are written game by game as the games are read, so only the text is held,
// never the games; it goes to the output whole once every input was read.
bool WriteList(const ConvertOptions& options, const std::string& text, CommandContext& context) {
    // An empty output and "-" both mean standard output. Text sent there is not checked here; a
    // failed write shows when the stream's buffer is flushed.
    if (options.output.empty() || options.output == "-") {
        context.out << text;
        return true;
    }
    return WriteOne(context, options.output, text);
}

// Called whether or not the commit succeeded, so the warnings and notes of a failed write are
// shown too.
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
    // The error_code overloads report instead of throwing. If the path cannot be examined, exists
    // gives false, and the attempt to create the folder then reports the reason.
    std::error_code error;
    if (std::filesystem::exists(options.output, error) &&
        !std::filesystem::is_directory(options.output, error)) {
        context.err << "velmo-cli: " << options.output << ": a file, not a folder to write into\n";
        return false;
    }
    std::filesystem::create_directories(options.output, error);
    if (error) {
        context.err << "velmo-cli: " << options.output
                    << ": cannot make the folder: " << error.message() << '\n';
        return false;
    }
    // One pass over the folder for what killed saves left, not one for each file.
    RemoveStaleTemporaries(options.output);
    // Holds only the names given out in this run. A file already on disk is not in it, which is
    // why such a file is replaced and not numbered around.
    std::set<std::string> used;
    for (const records::GameRecord& game : games) {
        const std::string base = records::RecordFileName(game);
        std::string name = base + ".txt";
        // The whole name is tested, suffix included. Three games with the base "A" become "A.txt",
        // "A (2).txt" and "A (3).txt"; if a later game's own base is "A (2)", that name is taken
        // and it becomes "A (2) (2).txt".
        for (int k = 2; used.count(name) > 0; ++k) name = base + " (" + std::to_string(k) + ").txt";
        used.insert(name);
        const std::string path = (std::filesystem::path(options.output) / name).string();
        if (options.to == records::Format::Text) {
            if (!WriteOne(context, path, records::TextBytes(game), false)) return false;
        } else {
            const CodePageText bytes = records::IsaacBytes(game);
            if (!WriteOne(context, path, bytes.bytes, false)) return false;
            // Replaced characters do not fail the write: the file stays, the user is warned, and
            // the exit status is unchanged.
            if (bytes.replaced) {
                Warn(context, path, "characters outside Windows-1252 were written as \"?\"");
            }
        }
    }
    return true;
}

}  // namespace

int RunConvert(const ConvertOptions& options, CommandContext& context) {
    const bool toFolder =
        options.to == records::Format::Text || options.to == records::Format::Isaac;
    // These formats have no standard output form, so a missing -o is refused before any input is
    // opened.
    if ((toFolder || options.to == records::Format::Wthor) && options.output.empty()) {
        context.err << "velmo-cli: convert --to " << records::FormatName(options.to) << " needs -o "
                    << (toFolder ? "FOLDER" : "FILE.wtb or -o FOLDER") << '\n';
        return kUnreadable;
    }
    // Zero stands for "no year given"; the option's range starts at 1, so the command line cannot
    // supply 0 itself.
    if (options.year != 0 && options.to != records::Format::Wthor) {
        context.err << "velmo-cli: --year is for --to wthor\n";
        return kUnreadable;
    }

    // WTHOR is written as the games come, into a change of the folder that holds its lock from
    // the reading of the name lists to the end.
    std::unique_ptr<records::WthorWrite> wthor;
    // The pointer stays null for every other format, and the sink below relies on that to choose
    // its branch. Beginning before the inputs are read also means that an output which cannot be
    // opened is reported without reading any games.
    if (options.to == records::Format::Wthor) {
        std::string reason;
        records::WthorWriteOptions wthorOptions;
        wthorOptions.output = options.output;
        wthorOptions.year = options.year;
        wthor = records::WthorWrite::Begin(wthorOptions, reason);
        if (!wthor) {
            context.err << "velmo-cli: " << options.output << ": " << reason << '\n';
            return kUnreadable;
        }
    }

    const bool toList = options.to == records::Format::MoveList ||
                        options.to == records::Format::Ggf || options.to == records::Format::Pgn;
    std::ostringstream list;
    // Written once, ahead of all inputs, so the games of several files follow a single header.
    if (options.to == records::Format::MoveList) records::WriteMoveListHeader(list);
    std::vector<records::GameRecord> games;
    bool unreadable = false;
    bool skipped = false;
    // Doubles as a flag: it stays empty unless Add refuses a game and gives its reason.
    std::string refused;
    {
        // The enclosing block ends the life of the progress object before the closing messages and
        // the output are written.
        Progress progress(context.err, context.progress);
        for (const std::string& file : options.files) {
            // Built anew for each input because both callbacks capture the file's name for
            // progress and messages. Returning false asks the reader to stop.
            const records::GameSinks sinks{[&](records::GameRecord&& game) {
                                               progress.Game(file);
                                               if (options.to == records::Format::MoveList) {
                                                   records::WriteMoveListGame(game, list);
                                               } else if (options.to == records::Format::Pgn) {
                                                   records::WritePgnGame(game, list);
                                               } else if (toList) {
                                                   // Move lists and PGN were handled above, so GGF is
                                                   // the only list format left for this branch.
                                                   records::WriteGgfGame(game, list);
                                               } else if (wthor) {
                                                   if (!wthor->Add(game, refused)) return false;
                                               } else {
                                                   games.push_back(std::move(game));
                                               }
                                               return true;
                                           },
                                           [&](records::ReadProblem&& problem) {
                                               // A note loses no game: it is told as one and leaves
                                               // the status alone.
                                               if (!problem.refused) {
                                                   context.err << "note: ";
                                               } else {
                                                   skipped = true;
                                               }
                                               PrintReadProblem(context.err, file, problem);
                                           }};
            // An unreadable input does not end the loop, so one run names every input that fails,
            // though nothing will be written.
            if (!ReadInput(file, sinks, context.err)) unreadable = true;
            if (!refused.empty()) break;
        }
    }
    // Tested before the unreadable flag, so a refusal is reported with its own reason whatever
    // ReadInput returned after being stopped.
    if (!refused.empty()) {
        context.err << "velmo-cli: " << options.output << ": " << refused << "; nothing written\n";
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
            // Calling str() on the moved stream lets the text be taken out of it without a second
            // copy of a possibly large output.
            written = WriteList(options, std::move(list).str(), context);
            break;
        case records::Format::Wthor: {
            // The change opened before reading takes effect here; the returns above leave without
            // reaching this call.
            const records::WriteReport report = wthor->Commit();
            if (!report.ok) {
                context.err << "velmo-cli: " << options.output << ": " << report.reason
                            << "; nothing written\n";
            }
            PrintReport(report, context);
            written = report.ok;
            break;
        }
        case records::Format::Text:
        case records::Format::Isaac:
            written = WriteSheets(options, games, context);
            break;
    }
    // A failed write outranks skipped parts: the status is 2 even if some input also held parts
    // that gave no game.
    if (!written) return kUnreadable;
    return skipped ? kSomeNotSound : kAllSound;
}

void AddConvertCommand(CLI::App& app, CommandContext& context) {
    // CLI11 keeps references to these variables and fills them during parsing, after this function
    // has returned. They are therefore on the heap, and the callback's copies of the pointers keep
    // them alive as long as the subcommand. The context is captured by reference and must outlive
    // the app.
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
    convert->add_option("FILE", options->files, "Files of games in any format; - is standard input")
        ->required();
    convert->callback([options, to, &context] {
        // The result is dereferenced without a test, so every word accepted by IsMember above must
        // be one that FormatFromName knows. A new format has to be added in both places.
        options->to = *records::FormatFromName(*to);
        context.status = RunConvert(*options, context);
    });
}

}  // namespace velmo::cli

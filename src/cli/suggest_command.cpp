/*
 * Diagnoses the scoresheets of a file and, for those that are not sound, lists the likeliest
 * repairs as text or as JSON lines. RunSuggest gives ReadInput two sinks, one for games and one
 * for read problems, and each writes its output as it is called. A game passes through
 * SuggestForGame to SuggestForSheet, which searches for repairs only after the diagnosis finds the
 * sheet unsound. The GameSuggestions that results goes to PrintSuggestions or to SuggestionsJson,
 * and neither changes it. AddSuggestCommand connects this to the parser and leaves the exit status
 * in the context.
 */
#include "cli/suggest_command.h"

#include <CLI/CLI.hpp>
#include <cmath>
#include <memory>

#include "cli/game_check.h"
#include "cli/inputs.h"
#include "cli/report.h"
#include "notation/notation.h"
#include "records/sheet.h"
#include "repair/diagnosis.h"
#include "repair/paper_result.h"
#include "repair/words.h"

namespace velmo::cli {

namespace {

// Builds the verdict from the diagnosis and paper result already held, so both printers can give
// check's summary and problems without replaying the sheet.
GameCheck CheckOfFound(const GameSuggestions& found) {
    return CheckOf(found.diagnosis, found.paper);
}

std::string ResultWords(const repair::Suggestion& s) {
    std::string text = "result " + ResultText(s.result);
    // This tests whether an answer is present, not whether it is true. Without a paper's result
    // the text ends after the result itself; a present false still adds ", not the paper's
    // result".
    if (s.matchesResult)
        text += *s.matchesResult ? ", the paper's result" : ", not the paper's result";
    return text;
}

}  // namespace

// These words are the "kind" values in the JSON output, so changing one changes what readers of
// --json get. The switch has no default, which lets a compiler warn about a kind without a word;
// the empty string after it covers a value outside the listed kinds.
const char* EditKindName(repair::Edit::Kind kind) {
    switch (kind) {
        case repair::Edit::Kind::Swap:
            return "swap";
        case repair::Edit::Kind::Neighbour:
            return "neighbour";
        case repair::Edit::Kind::Digit:
            return "digit";
        case repair::Edit::Kind::Skipped:
            return "skipped";
        case repair::Edit::Kind::Twice:
            return "twice";
        case repair::Edit::Kind::Missing:
            return "missing";
        case repair::Edit::Kind::Stray:
            return "stray";
        case repair::Edit::Kind::Reversed:
            return "reversed";
        case repair::Edit::Kind::Shift:
            return "shift";
        case repair::Edit::Kind::FarSwap:
            return "far_swap";
        case repair::Edit::Kind::Moved:
            return "moved";
    }
    return "";
}

GameSuggestions SuggestForSheet(const SheetNumbers& sheet, std::optional<DiscCount> paper,
                                const repair::SearchOptions& search) {
    // The last field starts as a default search result, and a sound sheet keeps it. Callers can
    // therefore read found.search without asking first whether a search was made.
    GameSuggestions found{sheet, paper, repair::DiagnoseSheet(sheet, paper), {}};
    // A copy, because the paper argument replaces whatever paper result the caller's options
    // carry. The diagnosis and the search then work with the same one.
    repair::SearchOptions options = search;
    options.paper = paper;
    // A sound sheet has nothing to repair, and the search would only find that out again.
    if (!found.diagnosis.sound) found.search = repair::Suggest(found.sheet, options);
    return found;
}

GameSuggestions SuggestForGame(const records::GameRecord& game, std::optional<DiscCount> paper,
                               const repair::SearchOptions& search) {
    return SuggestForSheet(records::RecordSheetNumbers(game), paper, search);
}

void PrintSuggestions(std::ostream& out, const std::string& file, const records::GameRecord& game,
                      const GameSuggestions& found, int maxEdits) {
    const GameCheck check = CheckOfFound(found);
    const std::string where = Location(file, game.line, 0, game.index);
    // A sound game gets this one line and nothing else, so everything below deals with a sheet
    // that was searched.
    if (found.diagnosis.sound) {
        out << where << ": " << check.Summary() << ", sound: nothing to repair\n";
        return;
    }
    PrintProblems(out, file, game, check);
    // check takes a sheet whose numbers end before the game does for sound; the repairs do not.
    for (const repair::Finding& f : found.diagnosis.findings) {
        if (f.kind == repair::Finding::Kind::Unfinished)
            out << where << ": " << CommandLineText(f) << '\n';
    }
    const auto& suggestions = found.search.suggestions;
    if (suggestions.empty()) {
        // maxEdits only words this message. The limit that the search obeyed came in through its
        // own options, so the caller must pass the same number to both, as RunSuggest does.
        out << where << ": no repair within " << maxEdits << (maxEdits == 1 ? " edit" : " edits");
    } else {
        out << where << ": " << suggestions.size()
            << (suggestions.size() == 1 ? " repair" : " repairs") << ", best first";
    }
    // Added to either heading, because a search that ran out of time may have found some repairs
    // or none.
    if (found.search.budgetRanOut) out << " (the search ran out of time; there may be others)";
    out << '\n';
    for (std::size_t i = 0; i < suggestions.size(); ++i) {
        const repair::Suggestion& s = suggestions[i];
        out << "  " << i + 1 << ". ";
        for (std::size_t e = 0; e < s.edits.size(); ++e)
            out << (e > 0 ? "; " : "") << s.edits[e].text;
        out << "\n     " << s.summary << ", " << ResultWords(s) << ", " << LikelihoodText(s)
            << "\n     " << s.moves << '\n';
    }
    if (found.search.ambiguous) out << "  " << AmbiguityText(found.search) << '\n';
}

nlohmann::ordered_json SuggestionsJson(const std::string& file, const records::GameRecord& game,
                                       const GameSuggestions& found) {
    const GameCheck check = CheckOfFound(found);
    nlohmann::ordered_json json = {{"file", file}, {"game", game.index}};
    // The key is left out, not written as 0, when the game has no line number to give.
    if (game.line > 0) json["line"] = game.line;
    json["summary"] = check.Summary();
    // Made an array at once, since a default ordered_json is null: a game without problems then
    // shows [] and not null. The other lists below start the same way.
    nlohmann::ordered_json problems = nlohmann::ordered_json::array();
    for (const Problem& problem : check.problems) problems.push_back(ProblemJson(problem));
    json["problems"] = std::move(problems);
    // The repair layer's own words, passes and the paper's result included.
    nlohmann::ordered_json diagnosis = nlohmann::ordered_json::array();
    for (const repair::Finding& f : found.diagnosis.findings) {
        diagnosis.push_back({{"message", repair::PanelText(f)}, {"problem", f.problem}});
    }
    json["diagnosis"] = std::move(diagnosis);
    // Both arms are spelled as ordered_json because a conditional needs one common type. The
    // default one is written as null, and matches_result below uses the same form.
    json["paper_result"] =
        found.paper ? nlohmann::ordered_json(ResultText(*found.paper)) : nlohmann::ordered_json();
    json["budget_ran_out"] = found.search.budgetRanOut;
    nlohmann::ordered_json suggestions = nlohmann::ordered_json::array();
    for (const repair::Suggestion& s : found.search.suggestions) {
        nlohmann::ordered_json edits = nlohmann::ordered_json::array();
        for (const repair::Edit& e : s.edits)
            edits.push_back({{"kind", EditKindName(e.kind)}, {"text", e.text}});
        nlohmann::ordered_json entry = {{"edits", std::move(edits)},
                                        {"moves", s.moves},
                                        {"summary", s.summary},
                                        {"result", ResultText(s.result)}};
        entry["matches_result"] =
            s.matchesResult ? nlohmann::ordered_json(*s.matchesResult) : nlohmann::ordered_json();
        // Rounds to four decimals: 0.123456 becomes 1234.56, then 1235, then 0.1235.
        entry["probability"] = std::round(s.probability * 1e4) / 1e4;
        entry["sure"] = s.sure;
        suggestions.push_back(std::move(entry));
    }
    json["suggestions"] = std::move(suggestions);
    json["ambiguous"] = found.search.ambiguous;
    nlohmann::ordered_json differing = nlohmann::ordered_json::array();
    for (const Square square : found.search.differingSquares) differing.push_back(square.Name());
    json["differing_squares"] = std::move(differing);
    return json;
}

int RunSuggest(const SuggestOptions& options, CommandContext& context) {
    std::optional<DiscCount> paper;
    if (options.result) {
        std::string error;
        paper = repair::ParsePaperResult(*options.result, &error);
        // The search is still worth having without it.
        if (!paper) context.err << "velmo-cli: --result: " << error << "; searching without it\n";
    }
    repair::SearchOptions search;
    search.maxEdits = options.maxEdits;
    search.top = options.top;

    // Stays true until a game or a read problem clears it, so an input that reads well but yields
    // neither ends with kAllSound.
    bool allSound = true;
    const records::GameSinks sinks{
        [&](records::GameRecord&& game) {
            const GameSuggestions found = SuggestForGame(game, paper, search);
            // Judged by the diagnosis alone: a game for which a good repair was found still counts
            // as not sound.
            allSound = allSound && found.diagnosis.sound;
            if (options.json) {
                context.out << JsonLine(SuggestionsJson(options.file, game, found)) << '\n';
            } else {
                PrintSuggestions(context.out, options.file, game, found, options.maxEdits);
            }
            return true;
        },
        [&](records::ReadProblem&& problem) {
            // A read problem counts against the file like an unsound game. With --json it takes a
            // line of its own in the same stream, so the output can hold two kinds of object.
            allSound = false;
            if (options.json) {
                context.out << JsonLine(ReadProblemJson(options.file, problem)) << '\n';
            } else {
                PrintReadProblem(context.out, options.file, problem);
            }
        }};
    // A failed read outranks the soundness of the games. Lines that the sinks wrote before the
    // failure have already gone out and stay.
    if (!ReadInput(options.file, sinks, context.err)) return kUnreadable;
    return allSound ? kAllSound : kSomeNotSound;
}

void AddSuggestCommand(CLI::App& app, CommandContext& context) {
    // Shared with the callback, which runs during parsing, after this function has returned. The
    // options must outlive this scope because the parser writes into them through the references
    // given below.
    auto options = std::make_shared<SuggestOptions>();
    CLI::App* suggest = app.add_subcommand(
        "suggest", "Find the likeliest repairs of a scoresheet that does not replay, best first");
    suggest->add_flag("--json", options->json, "One JSON object per game");
    suggest->add_option("--result", options->result,
                        "The result written on the paper, Black's discs first: 33-31");
    suggest->add_option("--max-edits", options->maxEdits, "At most this many edits in a repair")
        ->check(CLI::Range(1, 6))
        ->capture_default_str();
    suggest->add_option("--top", options->top, "List at most this many repairs")
        ->check(CLI::Range(1, 100))
        ->capture_default_str();
    suggest
        ->add_option("FILE", options->file,
                     "A sheet, or a file of games in any format; - is standard input")
        ->required();
    // The callback owns a share of the options but holds the context by reference, so the context
    // must live until parsing is done.
    suggest->callback([options, &context] { context.status = RunSuggest(*options, context); });
}

}  // namespace velmo::cli

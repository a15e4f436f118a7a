// The repair search on an arbitrary sheet. The input's first line is the result written on the
// paper, the next 64 lines the cell texts (missing lines are empty cells). Every suggestion must
// replay completely to its moves and summary, say truly whether it reaches the paper's result,
// give a game no better suggestion gives, carry a probability in 0-1 no higher than the one
// before it, be sure only when it is the first, and the search must end within its budget. Each
// edit of every kind, applied alone after the ones before it, changes exactly its cells.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "invariants.h"
#include "repair/diagnosis.h"
#include "repair/paper_result.h"
#include "repair/suggest.h"
#include "text/number_text.h"

using namespace velmo;

namespace {

// Small, so that a run tries many sheets; the slack covers the sanitizers' slower clock checks
// and the work after the search.
constexpr std::chrono::milliseconds kBudget{10};
constexpr std::chrono::milliseconds kSlack{400};

std::string_view NextLine(std::string_view& input) {
    const auto end = input.find('\n');
    const std::string_view line = input.substr(0, end);
    input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
    return line;
}

std::string Moves(const Replay& replay) {
    std::string text;
    for (int n = 1; n <= replay.movesPlayed; ++n)
        replay.moves[static_cast<std::size_t>(n)].AppendName(text);
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::string error;
    const std::optional<DiscCount> paper = repair::ParsePaperResult(NextLine(input), &error);
    fuzz::Require(paper.has_value() == error.empty(), "a result is read or refused with a message");
    SheetNumbers sheet{};
    for (auto& value : sheet) value = NumberValue(NextLine(input));

    const auto findings = repair::Diagnose(sheet, paper);
    bool problem = false;
    for (const auto& f : findings) {
        fuzz::Require(!repair::PanelText(f).empty(), "every finding is said in words");
        problem = problem || f.problem;
    }
    const bool sound = repair::IsSound(sheet, paper);
    fuzz::Require(sound == !problem, "a sheet is sound exactly when the diagnosis finds no fault");

    repair::SearchOptions options;
    options.paper = paper;
    options.budget = kBudget;
    const auto start = std::chrono::steady_clock::now();
    const repair::SearchResult result = repair::Suggest(sheet, options);
    const auto took = std::chrono::steady_clock::now() - start;
    fuzz::Require(took <= kBudget + kSlack, "the search ends within its budget");
    if (sound) fuzz::Require(result.suggestions.empty(), "a sound sheet gets no suggestion");
    fuzz::Require(static_cast<int>(result.suggestions.size()) <= options.top,
                  "at most top suggestions");

    std::set<std::string> games;
    double previous = 1;
    double shares = 0;
    for (std::size_t k = 0; k < result.suggestions.size(); ++k) {
        const auto& s = result.suggestions[k];
        fuzz::Require(s.probability >= 0 && s.probability <= 1, "a probability is in 0-1");
        fuzz::Require(s.probability <= previous, "probabilities decrease down the list");
        previous = s.probability;
        shares += s.probability;
        fuzz::Require(k == 0 || !s.sure, "only the first repair may be sure");
        if (s.sure) {
            fuzz::Require(!result.ambiguous && s.matchesResult.value_or(true),
                          "a sure repair has no rival and reaches the paper's result");
        }
        fuzz::Require(!s.edits.empty() && static_cast<int>(s.edits.size()) <= options.maxEdits,
                      "one to maxEdits edits");
        fuzz::Require(repair::ApplyEdits(sheet, s.edits) == s.sheet,
                      "the edits give the suggested sheet");
        fuzz::Require(repair::IsSound(s.sheet, std::nullopt),
                      "a suggested sheet replays completely");
        const Replay replay = ReplaySheet(s.sheet);
        fuzz::Require(Moves(replay) == s.moves, "the suggested moves are the replay's");
        fuzz::Require(s.summary == std::to_string(replay.movesPlayed) + ": " +
                                       std::to_string(replay.discs.black) + "-" +
                                       std::to_string(replay.discs.white),
                      "the suggested summary is the replay's");
        fuzz::Require(s.result == ScoreWithEmpties(replay.discs),
                      "the result has the empties to the winner");
        fuzz::Require(s.matchesResult.has_value() == paper.has_value(),
                      "matches_result only with a result");
        if (paper)
            fuzz::Require(*s.matchesResult == (s.result == *paper),
                          "matches_result tells the truth");
        fuzz::Require(games.insert(s.moves).second,
                      "no suggestion repeats the game of a better one");
        SheetNumbers step = sheet;
        for (const auto& e : s.edits) {
            fuzz::Require(!e.text.empty() && !e.cells.empty(), "an edit says what it changes");
            const SheetNumbers after = repair::ApplyEdits(step, {e});
            int changed = 0;
            for (std::size_t c = 0; c < 64; ++c) changed += after[c] != step[c] ? 1 : 0;
            fuzz::Require(changed == static_cast<int>(e.cells.size()),
                          "an edit changes exactly the cells it names");
            step = after;
        }
        fuzz::Require(step == s.sheet, "the edits one by one give the sheet that replays");
    }
    fuzz::Require(shares <= 1 + 1e-9, "the listed shares add up to no more than one");
    if (result.ambiguous)
        fuzz::Require(!result.differingSquares.empty(), "an ambiguous list names its squares");
    return 0;
}

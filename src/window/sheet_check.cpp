/*
 * Turns findings, repair suggestions and search outcomes into strings, cell lists and cell edits,
 * working only on the arguments passed in. Nothing is kept between calls, so the functions can run
 * in any order. Wording about a single finding or repair comes from the repair namespace; the code
 * here joins those pieces and picks which lines appear. RepairEdits goes a step further and
 * reduces a repair to the net change per cell.
 */
#include "window/sheet_check.h"

#include <array>
#include <cstddef>
#include <cstdint>

#include "notation/notation.h"
#include "repair/words.h"

namespace velmo {

std::string DiagnosisText(const std::vector<repair::Finding>& findings) {
    bool problem = false;
    std::string text;
    for (std::size_t i = 0; i < findings.size(); ++i) {
        problem = problem || findings[i].problem;
        if (i > 0) text += '\n';
        text += repair::PanelText(findings[i]);
    }
    if (problem) return text;
    const std::string nothing = "Nothing to put right: the sheet replays to the end.";
    return findings.empty() ? nothing : nothing + '\n' + text;
}

std::vector<int> FramedCells(const std::vector<repair::Finding>& findings) {
    std::vector<int> cells;
    bool illegalSeen = false;
    for (const repair::Finding& finding : findings) {
        // True for the first Illegal finding alone, since the flag is raised just below; later
        // Illegal findings are skipped while each Duplicate one adds its squares. A cell named by
        // two findings appears twice in the result.
        const bool first = finding.kind == repair::Finding::Kind::Illegal && !illegalSeen;
        if (!first && finding.kind != repair::Finding::Kind::Duplicate) continue;
        illegalSeen = illegalSeen || first;
        for (const Square square : finding.squares) cells.push_back(square.Cell());
    }
    return cells;
}

std::string RepairWords(const repair::Suggestion& suggestion) {
    std::string edits;
    for (std::size_t i = 0; i < suggestion.edits.size(); ++i) {
        if (i > 0) edits += "; ";
        edits += suggestion.edits[i].text;
    }
    return edits;
}

std::string RepairText(int rank, const repair::Suggestion& suggestion) {
    std::string text = std::to_string(rank) + ". " + RepairWords(suggestion) + "\n    gives " +
                       suggestion.summary + ", final count " + ResultText(suggestion.result);
    // An unset value adds nothing, so a repair that was never compared is not reported as a
    // mismatch.
    if (suggestion.matchesResult.has_value()) {
        text += *suggestion.matchesResult ? ", as on the paper" : ", not as on the paper";
    }
    text += "\n    " + repair::LikelihoodText(suggestion);
    if (!suggestion.sure) {
        const std::string compare = repair::CompareText(suggestion);
        if (!compare.empty()) text += ": " + compare;
    }
    return text;
}

std::string SearchStatusText(const repair::SearchResult& result, const SheetNumbers& numbers,
                             std::optional<DiscCount> paper, int maxEdits) {
    // The order of the tests decides the message: suggestions win even if the budget ran out, and
    // a sound sheet is called so before the budget is looked at.
    if (!result.suggestions.empty()) {
        const std::string apply = "Return or a double click applies the selected repair.";
        return result.ambiguous ? repair::AmbiguityText(result) + "\n" + apply : apply;
    }
    if (repair::IsSound(numbers, paper)) return "The sheet needs no repair.";
    if (result.budgetRanOut) return "No repair found before the search ran out of time.";
    return "No repair of up to " + std::to_string(maxEdits) +
           " slips makes the sheet replay to the end.";
}

std::vector<repair::CellEdit> RepairEdits(const SheetNumbers& numbers,
                                          const repair::Suggestion& suggestion) {
    // Edits apply one after the other, so a cell two of them change gets the later number.
    std::array<std::int64_t, 64> to{};
    // A separate flag is needed because 0 can itself be the number an edit writes.
    std::array<bool, 64> written{};
    for (const repair::Edit& edit : suggestion.edits) {
        for (const repair::CellEdit& cell : edit.cells) {
            // Cells outside 0 to 63 are skipped, as they would index past both arrays.
            if (cell.cell < 0 || cell.cell >= 64) continue;
            to[static_cast<std::size_t>(cell.cell)] = cell.number;
            written[static_cast<std::size_t>(cell.cell)] = true;
        }
    }
    std::vector<repair::CellEdit> edits;
    for (int i = 0; i < 64; ++i) {
        const auto at = static_cast<std::size_t>(i);
        if (!written[at]) continue;
        const std::int64_t from = numbers[at];
        // Compares the net result with the sheet: 12 to 0 is kept as a clearing, 0 to -1 is
        // dropped, and a cell holding 7 that is edited to 5 and then back to 7 yields no edit.
        if (from == to[at] || (from < 1 && to[at] < 1)) continue;
        edits.push_back({i, to[at]});
    }
    return edits;
}

}  // namespace velmo

/*
 * Checks the words and cell lists the window shows for a sheet's faults and for suggested repairs.
 * Hand-built sheets go through the diagnosis and are compared as text and as framed cells, while
 * hand-built suggestions pin the exact wording of repairs and of the status line. The last two
 * tests turn a repair into cell edits, first from made-up cells, then from a real search whose
 * edits must lead to the sheet the search proposes. The tests share small builders and no state,
 * so they can run in any order.
 */
#include "window/sheet_check.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sheets.h"
#include "slip_injection.h"

namespace velmo {
namespace {

// Cells count row by row from A1 = 0, so E2 is 8 * 1 + 4 = 12. The result is dereferenced at once,
// so the name must be a real square.
int At(const char* name) { return Square::FromName(name)->Cell(); }

// The sheet of moves 1 to `count` of the sample game.
SheetNumbers Opening(int count) {
    // A move takes two characters, so 5 moves are the first 10.
    return test::GameSheet(std::string(test::kSampleGame).substr(0, 2 * count));
}

struct DiagnosisCase {
    const char* name;
    SheetNumbers numbers;
    std::string text;
    // In the order of the findings, with repeats kept: a square named by two findings stands here
    // twice, as H8 does in the last case.
    std::vector<int> framed;
};

TEST(SheetCheck, TheFindingsInWordsAndTheFramedCells) {
    SheetNumbers swapped = Opening(6);
    std::swap(swapped[static_cast<std::size_t>(At("D3"))],
              swapped[static_cast<std::size_t>(At("C4"))]);
    // The later square in reading order is replayed: C3 here, H8 below.
    SheetNumbers twice = Opening(5);
    // With C3 replayed as move 3, the extra 3s do not stop the replay: it reaches move 5, and the
    // repeated number is reported along with the early end.
    twice[static_cast<std::size_t>(At("A1"))] = 3;
    twice[static_cast<std::size_t>(At("B1"))] = 3;
    SheetNumbers stops = Opening(5);
    stops[static_cast<std::size_t>(At("A1"))] = 3;
    // H8 comes after C3, so it is the 3 that gets replayed, and the replay stops there. The stop
    // is reported before the repeated number.
    stops[static_cast<std::size_t>(At("H8"))] = 3;
    const DiagnosisCase cases[] = {
        {"the whole game",
         test::GameSheet(test::kSampleGame),
         "Nothing to put right: the sheet replays to the end.\nWhite passed before move 56",
         {}},
        {"an empty sheet", SheetNumbers{}, "The sheet holds no moves", {}},
        {"two numbers swapped",
         swapped,
         "Move 4 on C4: White to move has no disc to turn there; White could play D3, F3, F4 or "
         "G5",
         {At("C4")}},
        {"a number written three times",
         twice,
         "3 is written on A1, B1 and C3\nThe numbers end at 5 and the game is not over: White "
         "could play B3, F3, F4, B5, G5 or G6",
         {At("A1"), At("B1"), At("C3")}},
        {"the stop and a number written three times",
         stops,
         "Move 3 on H8: Black to move has no disc to turn there; Black could play C3, C4, C5, C6 "
         "or C7\n3 is written on A1, C3 and H8",
         {At("H8"), At("A1"), At("C3"), At("H8")}},
    };
    for (const DiagnosisCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<repair::Finding> findings = repair::Diagnose(c.numbers, std::nullopt);
        EXPECT_EQ(DiagnosisText(findings), c.text);
        EXPECT_EQ(FramedCells(findings), c.framed);
    }
}

// Leaves probability, sure and sheet at their defaults. An empty `matches` means the text says
// nothing of the paper; true and false give "as on the paper" and "not as on the paper".
repair::Suggestion Repair(std::vector<repair::Edit> edits, std::optional<bool> matches) {
    repair::Suggestion s;
    s.edits = std::move(edits);
    s.summary = "60: 33-31";
    s.result = {33, 31};
    s.matchesResult = matches;
    return s;
}

TEST(SheetCheck, ARepairInWords) {
    using Kind = repair::Edit::Kind;
    // The pairs are a cell and its new number: cell 12, E2, gets 26 and cell 13, F2, gets 25.
    const repair::Edit swap{Kind::Swap, "swap 25 on E2 and 26 on F2", {{12, 26}, {13, 25}}};
    const repair::Edit digit{Kind::Digit, "read 47 on H1 as 41", {{7, 41}}};
    repair::Suggestion sure = Repair({swap}, std::nullopt);
    // 99.6 % must read 99 %, not be rounded up to 100 %.
    sure.probability = 0.996;
    sure.sure = true;
    EXPECT_EQ(RepairText(1, sure),
              "1. swap 25 on E2 and 26 on F2\n    gives 60: 33-31, final count 33-31\n"
              "    sure, 99 %");
    // The edits are told in the order given, but the squares to compare go by cell: H1 is 7,
    // before E2 at 12 and F2 at 13.
    repair::Suggestion second = Repair({swap, digit}, true);
    second.probability = 0.404;
    EXPECT_EQ(RepairText(2, second),
              "2. swap 25 on E2 and 26 on F2; read 47 on H1 as 41\n"
              "    gives 60: 33-31, final count 33-31, as on the paper\n"
              "    not sure, 40 %: compare H1, E2, F2 with the paper");
    EXPECT_EQ(RepairText(5, Repair({digit}, false)),
              "5. read 47 on H1 as 41\n    gives 60: 33-31, final count 33-31, not as on the "
              "paper\n    not sure, 0 %: compare H1 with the paper");
    repair::Suggestion rare = Repair({digit}, true);
    // A small chance that is not zero reads "under 1 %", while the untouched default above reads
    // "0 %".
    rare.probability = 0.003;
    EXPECT_EQ(RepairText(3, rare),
              "3. read 47 on H1 as 41\n    gives 60: 33-31, final count 33-31, as on the paper\n"
              "    not sure, under 1 %: compare H1 with the paper");
}

TEST(SheetCheck, TheLineUnderTheRepairs) {
    const SheetNumbers sound = test::GameSheet(test::kSampleGame);
    SheetNumbers broken = sound;
    // Without move 1 the sheet cannot replay, so "needs no repair" would be wrong for it.
    broken[static_cast<std::size_t>(At("F5"))] = 0;
    repair::SearchResult found;
    // An empty suggestion will do, as the status line depends on there being one, not on its
    // edits.
    found.suggestions.push_back(Repair({}, std::nullopt));
    repair::SearchResult none;
    repair::SearchResult outOfTime;
    outOfTime.budgetRanOut = true;
    repair::SearchResult ambiguous = found;
    ambiguous.ambiguous = true;
    ambiguous.differingSquares = {Square::OfCell(At("C2")), Square::OfCell(At("H5"))};
    struct Case {
        // References, so the results and sheets above must outlive the table.
        const repair::SearchResult& result;
        const SheetNumbers& numbers;
        std::optional<DiscCount> paper;
        const char* text;
    };
    // A sheet that replays needs no repair only if the paper gives no result or the same one. The
    // sample ends 33-31, so with 40-24 on the paper the search's failure is reported instead.
    const Case cases[] = {
        {found, broken, std::nullopt, "Return or a double click applies the selected repair."},
        {ambiguous, broken, DiscCount{33, 31},
         "Two repairs give the same final count with different games: compare C2, H5 with the "
         "paper and ask the players.\nReturn or a double click applies the selected repair."},
        {none, sound, std::nullopt, "The sheet needs no repair."},
        {none, sound, DiscCount{33, 31}, "The sheet needs no repair."},
        {outOfTime, sound, DiscCount{40, 24}, "No repair found before the search ran out of time."},
        {none, broken, std::nullopt,
         "No repair of up to 3 slips makes the sheet replay to the end."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SearchStatusText(c.result, c.numbers, c.paper, 3), c.text);
}

TEST(SheetCheck, TheEditsOfARepairComeFromItsOwnCells) {
    SheetNumbers numbers{};
    numbers[3] = 12;
    numbers[5] = 0;
    numbers[9] = 30;
    // Below 1 counts as no move, just like 0, so changing -4 to 0 is no edit.
    numbers[20] = -4;
    using Kind = repair::Edit::Kind;
    const repair::Suggestion s = Repair(
        {
            {Kind::Swap, "", {{9, 31}, {3, 13}}},
            // The later edit of a cell wins; 12 written back on its own cell is no edit.
            {Kind::Digit, "", {{9, 37}, {3, 12}}},
            // A cell with no move before and after keeps its text.
            {Kind::Stray, "", {{20, 0}, {5, 0}}},
            {Kind::Missing, "", {{40, 44}}},
        },
        std::nullopt);
    // Cell 9 goes from 30 by way of 31 to 37, and cell 3 from 12 by way of 13 back to 12, so only
    // cells 9 and 40 are left.
    EXPECT_EQ(RepairEdits(numbers, s), (std::vector<repair::CellEdit>{{9, 37}, {40, 44}}));
}

TEST(SheetCheck, TheEditsOfTheSearchsRepairsGiveItsSheet) {
    SheetNumbers sheet = test::GameSheet(test::kSampleGame);
    std::swap(sheet[static_cast<std::size_t>(At("B3"))], sheet[static_cast<std::size_t>(At("D2"))]);
    sheet[static_cast<std::size_t>(At("H1"))] = 41;
    repair::SearchOptions options;
    options.paper = DiscCount{33, 31};
    const repair::SearchResult found = repair::Suggest(sheet, options);
    // With no suggestions the loop below would pass without checking anything.
    ASSERT_FALSE(found.suggestions.empty());
    for (const repair::Suggestion& s : found.suggestions) {
        SheetNumbers applied = sheet;
        for (const repair::CellEdit& edit : RepairEdits(sheet, s)) {
            // Compared with the sheet as edited so far, so an edit that changes nothing fails,
            // even one repeating an earlier edit.
            ASSERT_NE(applied[static_cast<std::size_t>(edit.cell)], edit.number);
            applied[static_cast<std::size_t>(edit.cell)] = edit.number;
        }
        for (int i = 0; i < 64; ++i) {
            const auto at = static_cast<std::size_t>(i);
            // Cells without a move on both sides may hold different values below 1, since such
            // cells get no edit. A move on one side only is still compared, and fails.
            if (applied[at] < 1 && s.sheet[at] < 1) continue;
            EXPECT_EQ(applied[at], s.sheet[at]) << "cell " << i;
        }
    }
}

}  // namespace
}  // namespace velmo

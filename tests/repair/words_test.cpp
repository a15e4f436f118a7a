// A repair whose edits change a common cell said in the paper's terms: what each cell shows on the
// paper and what it becomes, and the edits that stand alone in the words of their slip.
#include "repair/words.h"

#include <gtest/gtest.h>

#include "sheets.h"
#include "slip_injection.h"

namespace velmo::repair {
namespace {

int CellOf(const SheetNumbers& sheet, std::int64_t number) {
    for (int c = 0; c < 64; ++c) {
        if (sheet[static_cast<std::size_t>(c)] == number) return c;
    }
    return -1;
}

// An edit that gives each cell with one of `numbers` on `sheet` that number moved `by`.
Edit Renumbering(Edit::Kind kind, const SheetNumbers& sheet, std::vector<std::int64_t> numbers,
                 int by, std::string text) {
    Edit edit{kind, std::move(text), {}};
    for (const std::int64_t n : numbers) edit.cells.push_back({CellOf(sheet, n), n + by});
    return edit;
}

struct WordsCase {
    const char* what;
    // The paper is the sample game's sheet; the edits are built on it, one after the other.
    std::vector<Edit> (*edits)(const SheetNumbers& paper);
    std::vector<std::string> texts;
};

// The sample game: 25 on B3, 26 on D2, 27 on D8, 36 on G2, 39 on C1, 40 on D1, 41 on H1.
const WordsCase kCases[] = {
    {"a number read wrong, then taken as written twice: both say the cell as on the paper",
     [](const SheetNumbers& paper) {
         Edit twice = Renumbering(Edit::Kind::Twice, paper, {39, 40, 41}, 1,
                                  "38 is written twice: 38 on G2 becomes 39, and 39 to 41 go up "
                                  "by one");
         twice.cells.push_back({CellOf(paper, 36), 39});
         return std::vector<Edit>{
             Renumbering(Edit::Kind::Digit, paper, {36}, 2, "read 36 on G2 as 38"), twice};
     },
     {"G2: 36 should be 39", "G2: 36 should be 39, and 39 to 41 go up by one"}},
    {"a renumbering one cell of which a later edit puts back: that cell stays",
     [](const SheetNumbers& paper) {
         return std::vector<Edit>{
             Renumbering(Edit::Kind::Skipped, paper, {25, 26, 27}, -1,
                         "24 was skipped: 25 to 27 go down by one"),
             Renumbering(Edit::Kind::Digit, paper, {27}, 0, "read 26 on D8 as 27")};
     },
     {"B3: 25 should be 24, and D2: 26 should be 25", "D8: 27 stays"}},
    {"edits on cells of their own keep the words of their slip",
     [](const SheetNumbers& paper) {
         return std::vector<Edit>{
             Renumbering(Edit::Kind::Digit, paper, {36}, 2, "read 36 on G2 as 38"),
             Renumbering(Edit::Kind::Skipped, paper, {25, 26, 27}, -1,
                         "24 was skipped: 25 to 27 go down by one")};
     },
     {"read 36 on G2 as 38", "24 was skipped: 25 to 27 go down by one"}},
};

TEST(PaperTerms, EditsOnACommonCellSayWhatThePaperShows) {
    const SheetNumbers paper = test::GameSheet(test::kSampleGame);
    for (const WordsCase& c : kCases) {
        std::vector<Edit> edits = c.edits(paper);
        const SheetNumbers repaired = ApplyEdits(paper, edits);
        SayInPaperTerms(edits, paper, repaired);
        ASSERT_EQ(edits.size(), c.texts.size()) << c.what;
        for (std::size_t i = 0; i < edits.size(); ++i)
            EXPECT_EQ(edits[i].text, c.texts[i]) << c.what;
    }
}

}  // namespace
}  // namespace velmo::repair

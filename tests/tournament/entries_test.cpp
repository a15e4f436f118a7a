// What makes a tournament's name and days: the checks the window's dialog and the command line
// share.
#include "tournament/entries.h"

#include <gtest/gtest.h>

namespace velmo::tournament {
namespace {

// A text and whether it should pass as a day.
struct DayCase {
    const char* text;
    bool day;
};

class Days : public ::testing::TestWithParam<DayCase> {};

TEST_P(Days, AreCalendarDaysWrittenYearMonthDay) {
    // The text is added to a failure's message, since the generated test names show only an index.
    EXPECT_EQ(IsDay(GetParam().text), GetParam().day) << GetParam().text;
}

// Years divisible by 100 are leap years only when 400 divides them too, so 29 February passes in
// 2000 and fails in 1900. The others go past a month's end, use a zero or thirteenth month, or
// break the form with a short month, another order or a trailing blank.
INSTANTIATE_TEST_SUITE_P(
    Texts, Days,
    ::testing::Values(DayCase{"2026-10-03", true}, DayCase{"2024-02-29", true},
                      DayCase{"2000-02-29", true}, DayCase{"1900-02-29", false},
                      DayCase{"2026-02-29", false}, DayCase{"2026-04-31", false},
                      DayCase{"2026-12-31", true}, DayCase{"2026-13-01", false},
                      DayCase{"2026-00-10", false}, DayCase{"2026-10-00", false},
                      DayCase{"2026-1-03", false}, DayCase{"03/10/2026", false},
                      DayCase{"2026-10-03 ", false}, DayCase{"", false}));

// An empty answer means no problem. Days may be left out, and one-day events pass.
TEST(TournamentInfoTest, SaysWhatKeepsItFromBeingATournament) {
    EXPECT_EQ(InfoProblem({"Autumn Open", "Lyon", "2026-10-03", "2026-10-04"}), "");
    EXPECT_EQ(InfoProblem({"Autumn Open", "", "", ""}), "");
    EXPECT_EQ(InfoProblem({"Autumn Open", "", "2026-10-03", "2026-10-03"}), "");
    // A name of blanks alone counts as none.
    EXPECT_EQ(InfoProblem({"  ", "Lyon", "", ""}), "The tournament needs a name.");
    EXPECT_EQ(InfoProblem({"Autumn Open", "", "2026-10-32", ""}),
              "The first day \"2026-10-32\" is not a day written YYYY-MM-DD.");
    EXPECT_EQ(InfoProblem({"Autumn Open", "", "", "4 Oct"}),
              "The last day \"4 Oct\" is not a day written YYYY-MM-DD.");
    // Both days are valid here; only their order is wrong.
    EXPECT_EQ(InfoProblem({"Autumn Open", "", "2026-10-03", "2026-09-30"}),
              "The last day comes before the first.");
}

}  // namespace
}  // namespace velmo::tournament

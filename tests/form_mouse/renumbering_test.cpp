/*
 * Checks what a right click on the sheet does: it picks a cell from the mouse point, moves the
 * cursor there, takes the focus, and shifts every number from the clicked one upwards by one, up
 * by default and down with Shift. Sheets go in as rows of text, and the whole sheet is compared
 * afterwards, so a cell changed by mistake shows as well. Later tests call Ref_MouseUp directly to
 * pin the cell borders, points outside the grid and the other buttons, where nothing may change.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "form_driver.h"

namespace velmo::test {
namespace {

// Twenty numbers in a row, with 6 and 7 written in other forms. A renumbered cell is rewritten as
// a blank and its number, so the forms show which cells were left untouched.
const std::vector<std::string> kOneToTwenty = {
    "01 02 03 04 05 _6 7_ 08",  //
    "09 10 11 12 13 14 15 16",  //
    "17 18 19 20 .. .. .. ..",  //
    ".. .. .. .. .. .. .. ..",  //
    ".. .. .. .. .. .. .. ..",  //
    ".. .. .. .. .. .. .. ..",  //
    ".. .. .. .. .. .. .. ..",  //
    ".. .. .. .. .. .. .. ..",
};

TEST(Renumbering, UpFromTheClickedNumberOpensAGap) {
    LoadedForm w(kOneToTwenty);
    // Verified first, so that the list, the summary and the moves are those of a verification and
    // a change to them after the click would show.
    w.form.Verify_Click();
    const std::vector<std::string> list = ListEntries(w.form.Numeri());
    const std::string summary = w.form.Text1().Text();
    const std::string moves = w.form.strSequenza().Text();
    const int beeps = w.platform.beeps;
    w.focusRequests = 0;  // verification takes the focus too

    // E2 holds 13. Every number from 13 up gains one, so 13 becomes 14 and 20 becomes 21, while 12
    // and below keep their text. No cell holds 13 afterwards, which is the gap.
    w.RightClick("E2");

    EXPECT_EQ(Shown(w.form.Ref()), Picture({
                                       "01 02 03 04 05 _6 7_ 08",
                                       "09 10 11 12 _14 _15 _16 _17",
                                       "_18 _19 _20 _21 .. .. .. ..",
                                       ".. .. .. .. .. .. .. ..",
                                       ".. .. .. .. .. .. .. ..",
                                       ".. .. .. .. .. .. .. ..",
                                       ".. .. .. .. .. .. .. ..",
                                       ".. .. .. .. .. .. .. ..",
                                   }));
    EXPECT_EQ(w.Current(), "E2");
    EXPECT_EQ(w.focusRequests, 1);
    // No verification, no duplicate check, no beep: the window still shows the last verification.
    EXPECT_EQ(w.platform.beeps, beeps);
    EXPECT_EQ(ListEntries(w.form.Numeri()), list);
    EXPECT_EQ(w.form.Text1().Text(), summary);
    EXPECT_EQ(w.form.strSequenza().Text(), moves);
}

TEST(Renumbering, DownWithShiftClosesAGap) {
    // A real game written with move 30 missing and its last move left out.
    LoadedForm w({
        "48 50 40 41 39 45 43 42",
        "49 47 44 26 38 36 37 55",
        "32 25 03 04 35 14 13 56",
        "29 18 05 .. .. 06 34 23",
        "31 33 12 .. .. 01 08 54",
        "57 20 15 02 09 07 19 53",
        "58 60 22 11 16 10 46 52",
        "59 .. 24 27 21 17 28 51",
    });
    // A5 holds 31, the first number after the missing 30. With Shift it becomes 30 and the numbers
    // above it follow, down to 60 becoming 59. Numbers below 31, such as the 26 on D2, keep their
    // text.
    w.RightClick("A5", 1);
    EXPECT_EQ(Shown(w.form.Ref()), Picture({
                                       "_47 _49 _39 _40 _38 _44 _42 _41",
                                       "_48 _46 _43 26 _37 _35 _36 _54",
                                       "_31 25 03 04 _34 14 13 _55",
                                       "29 18 05 .. .. 06 _33 23",
                                       "_30 _32 12 .. .. 01 08 _53",
                                       "_56 20 15 02 09 07 19 _52",
                                       "_57 _59 22 11 16 10 _45 _51",
                                       "_58 .. 24 27 21 17 28 _50",
                                   }));
    // The closed sheet replays as the game it came from.
    w.form.Verify_Click();
    // The sheet now runs from 1 to 59 without a break. At two characters a move, the sequence must
    // be the first 118 characters of the sample game.
    EXPECT_EQ(w.form.Game().LastValidMove, 59);
    EXPECT_EQ(w.form.strSequenza().Text(), std::string(kSampleGame).substr(0, 2 * 59));
}

struct RenumberCase {
    const char* name;
    std::vector<std::string> before;
    const char* square;
    std::int16_t shift;
    // Cells the click changes read as a blank and the number, whatever they held before. The
    // others must keep their exact text, such as 04 with its zero.
    std::vector<std::string> after;
};

// The clicked number is the threshold, and only numbers at or above it step. With 61 clicked in
// "60 61 _62 65", 60 stays and the rest become 62, 63 and 66. A text of 20 nines is read as
// 999999999999999, so one step up gives 1000000000000000 and one step down gives 999999999999998.
// Zero and negative numbers never step, even when the clicked number goes down to 0.
TEST(Renumbering, CasesAndTheirSheets) {
    const std::vector<RenumberCase> cases = {
        {"Shift onto a number already held: two cells, no warning",
         {"04 05 06 .. .. .. .. .."},
         "B1",
         1,
         {"04 _4 _5 .. .. .. .. .."}},
        {"Shift on 1 gives 0 and moves every other number down",
         {"01 02 03 .. .. .. .. .."},
         "A1",
         1,
         {"_0 _1 _2 .. .. .. .. .."}},
        {"60 becomes 61",
         {".. .. .. .. .. .. .. 59", "", "", "", "", "", "", ".. .. .. .. .. .. .. 60"},
         "H8",
         0,
         {".. .. .. .. .. .. .. 59", "", "", "", "", "", "", ".. .. .. .. .. .. .. _61"}},
        {"numbers above 60 go on up", {"60 61 _62 65"}, "B1", 0, {"60 _62 _63 _66"}},
        {"numbers above 60 come down with Shift", {"60 61 _62 65"}, "A1", 1, {"_59 _60 _61 _64"}},
        {"a text's number is read whatever its form",
         {"5_ 12* +13 _7 .. .. .. .."},
         "A1",
         0,
         {"_6 _13 _14 _8 .. .. .. .."}},
        {"cells below 1 are left alone",
         {"_0 -3 03 .. .. .. .. .."},
         "C1",
         1,
         {"_0 -3 _2 .. .. .. .. .."}},
        {"huge numbers saturate and still step",
         {"99999999999999999999 05 .. .. .. .. .. .."},
         "B1",
         0,
         {"_1000000000000000 _6 .. .. .. .. .. .."}},
        {"huge numbers step down with Shift",
         {"99999999999999999999 05 .. .. .. .. .. .."},
         "A1",
         1,
         {"_999999999999998 05 .. .. .. .. .. .."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoadedForm w(c.before);
        w.RightClick(c.square, c.shift);
        EXPECT_EQ(Shown(w.form.Ref()), Picture(c.after));
        EXPECT_EQ(w.Current(), c.square);
        // Even a step that makes two cells equal, as in the first case, stays silent, because
        // renumbering doesn't look for duplicates.
        EXPECT_EQ(w.platform.beeps, 0);
    }
}

TEST(Renumbering, OnlyShiftAloneCountsDown) {
    struct MaskCase {
        std::int16_t shift;
        const char* clicked;
    };
    // The mask must equal 1. In 3, 5, 7 and -1 the lowest bit is set too, yet they count up, so
    // testing that bit alone would fail here.
    const std::vector<MaskCase> cases = {
        {0, "_14"}, {1, "_12"}, {2, "_14"}, {3, "_14"}, {4, "_14"},
        {5, "_14"}, {6, "_14"}, {7, "_14"}, {8, "_14"}, {-1, "_14"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shift);
        LoadedForm w(kOneToTwenty);
        w.RightClick("E2", c.shift);
        // Row 1, column 4 is E2. SheetFromRows turns the underscore into a blank, so _14 is
        // compared as a blank and 14.
        EXPECT_EQ(w.form.Ref().TextMatrix(1, 4), SheetFromRows({c.clicked})[0]);
    }
}

TEST(Renumbering, TwiceInARowCountsFromTheNewNumber) {
    LoadedForm w(kOneToTwenty);
    w.RightClick("E2");
    // The second click starts from the 14 that the first one wrote, so E2 goes from 13 to 14 to 15
    // and the last number from 20 to 22. 12 stays below both thresholds.
    w.RightClick("E2");
    EXPECT_EQ(Shown(w.form.Ref()), Picture({
                                       "01 02 03 04 05 _6 7_ 08",
                                       "09 10 11 12 _15 _16 _17 _18",
                                       "_19 _20 _21 _22 .. .. .. ..",
                                       ".. .. .. .. .. .. .. ..",
                                       ".. .. .. .. .. .. .. ..",
                                       ".. .. .. .. .. .. .. ..",
                                       ".. .. .. .. .. .. .. ..",
                                       ".. .. .. .. .. .. .. ..",
                                   }));
    // Two steps down bring the numbers back to 13 to 20, but in the form with a leading blank, so
    // the sheet differs from its start in text only.
    w.RightClick("E2", 1);
    w.RightClick("E2", 1);
    EXPECT_EQ(Shown(w.form.Ref()), Picture({
                                       "01 02 03 04 05 _6 7_ 08",
                                       "09 10 11 12 _13 _14 _15 _16",
                                       "_17 _18 _19 _20 .. .. .. ..",
                                       ".. .. .. .. .. .. .. ..",
                                       ".. .. .. .. .. .. .. ..",
                                       ".. .. .. .. .. .. .. ..",
                                       ".. .. .. .. .. .. .. ..",
                                       ".. .. .. .. .. .. .. ..",
                                   }));
    // One request for each of the four clicks.
    EXPECT_EQ(w.focusRequests, 4);
}

TEST(Renumbering, ACellWithoutANumberOnlyTakesFocusAndCursor) {
    for (const char* square : {"E3", "D4", "E5", "A1", "H1", "F2"}) {
        SCOPED_TRACE(square);
        // The clicked squares are empty or hold 0, 00 or -4, none of which is a number to count
        // from. The 7 on C3 would show a renumbering that ran all the same.
        LoadedForm w({"_0 .. .. .. .. .. .. -4", ".. .. .. .. .. 00 .. ..", ".. .. 07"});
        const SheetTexts before = ReadSheet(w.form.Ref());
        w.MoveTo("C3");
        // The first key replaces the 07 with a blank and 3 and leaves the entry started, so the
        // click has an entry to end.
        w.Type("3");
        w.RightClick(square);
        EXPECT_EQ(w.Current(), square);
        EXPECT_EQ(w.focusRequests, 1);
        EXPECT_EQ(UnderlinedCells(w.form.Ref()), std::vector<std::string>{square});
        // The move ended the entry begun on C3, which keeps its first key.
        EXPECT_FALSE(w.form.Game().EntryStarted);
        SheetTexts expected = before;
        // The sheet was read before the typing, so the typed 3 is put in by hand. C3 is row 2,
        // column 2, which is index 18.
        expected[2 * 8 + 2] = " 3";
        EXPECT_EQ(Shown(w.form.Ref()), PictureOfTexts(expected));
    }
}

TEST(Renumbering, ThePointGivesColumnThenRowAt500TwipsACell) {
    struct PointCase {
        float x;
        float y;
        const char* square;
    };
    // The coordinate is divided by 500 and the fraction dropped: 499.9 falls in cell 0 and 500 in
    // cell 1. For E4, 2250 / 500 is 4.5, column 4, and 1750 / 500 is 3.5, row 3. The largest float
    // below 4000 must still fall in the last column, and negative zero counts as zero.
    const std::vector<PointCase> cases = {
        {499.9f, 100.0f, "A1"},    {500.0f, 100.0f, "B1"},
        {100.0f, 499.9f, "A1"},    {100.0f, 500.0f, "A2"},
        {499.9f, 499.9f, "A1"},    {500.0f, 500.0f, "B2"},
        {0.0f, 0.0f, "A1"},        {-0.0f, -0.0f, "A1"},
        {3999.9f, 3999.9f, "H8"},  {std::nextafter(4000.0f, 0.0f), 0.0f, "H1"},
        {2250.0f, 1750.0f, "E4"},  {1000.0f, 3500.0f, "C8"},
        {3499.99f, 2000.0f, "G5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.square) + " at " + std::to_string(c.x) + ", " +
                     std::to_string(c.y));
        LoadedForm w;
        // No case expects D6, so a click that failed to move the cursor would be noticed.
        w.MoveTo("D6");
        w.form.Ref_MouseUp(2, 0, c.x, c.y);
        EXPECT_EQ(w.Current(), c.square);
        EXPECT_EQ(w.focusRequests, 1);
    }
}

// The column is set before the row: the cell on the way (new column, old row) is entered and
// left again.
TEST(Renumbering, TheColumnMovesBeforeTheRow) {
    LoadedForm w;
    std::vector<std::string> entered;
    // A copy of the form's own handler. The new one calls it first, so the form still reacts to
    // each cell and the test only listens in.
    const auto enterCell = w.form.Ref().onEnterCell;
    w.form.Ref().onEnterCell = [&] {
        enterCell();
        entered.push_back(w.Current());
    };
    w.MoveTo("B2");
    // Going to B2 may enter cells too, and only the click's path is wanted.
    entered.clear();
    w.RightClick("G7");
    EXPECT_EQ(entered, (std::vector<std::string>{"G2", "G7"}));
}

TEST(Renumbering, AReleaseOutsideTheGridIsIgnored) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kMax = std::numeric_limits<float>::max();
    constexpr float kTiny = std::numeric_limits<float>::denorm_min();
    // The grid is 8 * 500 = 4000 twips each way, so 4000 is the first value outside. The tiny
    // negative number becomes zero when divided by 500, so its sign has to be tested before that.
    // NaN fails every ordered comparison, and the last point gives a quotient of 2 to the power
    // 31, more than a 32-bit int holds.
    const std::vector<std::pair<float, float>> points = {
        {-0.1f, 100.0f},   {100.0f, -0.1f},    {-kTiny, 100.0f},   {4000.0f, 100.0f},
        {100.0f, 4000.0f}, {4000.0f, 4000.0f}, {4200.0f, 2000.0f}, {-500.0f, -500.0f},
        {kNaN, 100.0f},    {100.0f, kNaN},     {kInf, 100.0f},     {100.0f, -kInf},
        {kMax, kMax},      {-kMax, 100.0f},    {1e30f, 100.0f},    {100.0f, 2147483648.0f * 500.0f},
    };
    for (const auto& [x, y] : points) {
        SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(y));
        LoadedForm w(kOneToTwenty);
        w.MoveTo("C2");
        // Starts an entry that the ignored release must leave open, while a click inside the grid
        // would end it.
        w.Type("1");
        const SheetTexts before = ReadSheet(w.form.Ref());
        w.form.Ref_MouseUp(2, 0, x, y);
        EXPECT_EQ(w.Current(), "C2");
        EXPECT_EQ(w.focusRequests, 0);
        EXPECT_TRUE(w.form.Game().EntryStarted);
        EXPECT_EQ(Shown(w.form.Ref()), PictureOfTexts(before));
    }
}

TEST(Renumbering, LeftAndMiddleButtonsDoNothing) {
    // 3 and 6 contain the bit of button 2, so the button has to be compared as a whole value.
    for (const std::int16_t button : {1, 4, 0, 3, 6, -2}) {
        SCOPED_TRACE(button);
        LoadedForm w(kOneToTwenty);
        w.MoveTo("C2");
        // The point lies in E2, which holds 13, so a button taken for the right one would renumber
        // the sheet. The second call tries the same with Shift.
        w.form.Ref_MouseUp(button, 0, 2250.0f, 750.0f);
        w.form.Ref_MouseUp(button, 1, 2250.0f, 750.0f);
        EXPECT_EQ(w.Current(), "C2");
        EXPECT_EQ(w.focusRequests, 0);
        EXPECT_EQ(Shown(w.form.Ref()), Picture(kOneToTwenty));
    }
}

}  // namespace
}  // namespace velmo::test

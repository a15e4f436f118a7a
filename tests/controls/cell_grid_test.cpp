/*
 * Pins down how CellGrid moves its current cell, addresses its texts, keeps styles and reports
 * changes through callbacks. One cell can be reached by row and column, by a single index or as
 * the current cell, and the tests write one way and read another to show that these agree.
 * EventLog hooks itself into the grid's enter and leave callbacks, so it must be made before the
 * moves it is to record.
 */
#include "controls/cell_grid.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmo {
namespace {

// Records the cell-change events with the current cell each saw.
struct EventLog {
    // The callbacks keep the addresses of this log and of the grid, so both must stay where they
    // are while the cell moves.
    explicit EventLog(CellGrid& grid) {
        grid.onLeaveCell = [this, &grid] { events.push_back(Describe("leave", grid)); };
        grid.onEnterCell = [this, &grid] { events.push_back(Describe("enter", grid)); };
    }
    static std::string Describe(const char* what, const CellGrid& grid) {
        return std::string(what) + " " + std::to_string(grid.Row()) + "," +
               std::to_string(grid.Col());
    }
    std::vector<std::string> events;
};

TEST(CellGrid, MovingTheCurrentCellRaisesLeaveThenEnter) {
    CellGrid grid(8, 8);
    EventLog log(grid);
    // Row and column are set by separate calls, and each is a whole move: the cell passes through
    // 3,0 on its way to 3,5. Leave still sees the old cell, enter already the new one.
    grid.SetRow(3);
    grid.SetCol(5);
    EXPECT_EQ(log.events,
              (std::vector<std::string>{"leave 0,0", "enter 3,0", "leave 3,0", "enter 3,5"}));
}

TEST(CellGrid, SettingTheSameCellOrOneOutsideRaisesNothing) {
    CellGrid grid(8, 8);
    EventLog log(grid);
    grid.SetRow(0);
    grid.SetCol(0);
    grid.SetRow(8);
    grid.SetCol(-1);
    EXPECT_TRUE(log.events.empty());
    EXPECT_EQ(grid.Row(), 0);
    EXPECT_EQ(grid.Col(), 0);
}

TEST(CellGrid, TextByRowColumnIndexAndCurrentCellAreOneCell) {
    CellGrid grid(16, 4);
    // Index 13 is row 3, column 1, as 3 * 4 + 1 = 13. With 16 rows and 4 columns, mixing up rows
    // and columns would give another cell.
    grid.SetTextArray(13, "14");
    EXPECT_EQ(grid.TextMatrix(3, 1), "14");
    grid.SetRow(3);
    grid.SetCol(1);
    EXPECT_EQ(grid.Text(), "14");
    grid.SetText("+14*");
    EXPECT_EQ(grid.TextArray(13), "+14*");
}

TEST(CellGrid, IndexesOutsideTheGridReadEmptyAndWriteNothing) {
    CellGrid grid(8, 8);
    // The 64 cells have indexes 0 to 63, so 64 is the first one outside; row 8, column 0 works out
    // to the same index.
    grid.SetTextArray(64, "x");
    grid.SetTextArray(-1, "x");
    grid.SetTextMatrix(8, 0, "x");
    EXPECT_EQ(grid.TextArray(64), "");
    EXPECT_EQ(grid.TextMatrix(0, 8), "");
    for (int i = 0; i < 64; ++i) EXPECT_EQ(grid.TextArray(i), "");
}

TEST(CellGrid, StyleMembersActOnTheCurrentCellOnly) {
    CellGrid grid(8, 8);
    grid.SetRow(2);
    grid.SetCol(6);
    grid.SetCellBackColor(kColorGreen);
    grid.SetCellForeColor(kColorWhite);
    grid.SetCellFontUnderline(true);
    grid.SetCellPictureAlignment(kAlignCenterCenter);
    auto picture = std::make_shared<Picture>("p.bmp");
    grid.SetCellPicture(picture);
    const Cell& cell = grid.CellAt(2, 6);
    EXPECT_EQ(cell.backColor, kColorGreen);
    EXPECT_EQ(cell.foreColor, kColorWhite);
    EXPECT_TRUE(cell.underline);
    EXPECT_EQ(cell.pictureAlignment, kAlignCenterCenter);
    EXPECT_EQ(cell.picture, picture);
    EXPECT_FALSE(grid.CellAt(2, 5).underline);
    EXPECT_EQ(grid.CellAt(2, 5).picture, nullptr);
}

TEST(CellGrid, ClearEmptiesTextsAndKeepsStyles) {
    CellGrid grid(8, 8);
    // The current cell starts at 0,0, so this text goes to index 0.
    grid.SetText("12");
    grid.SetCellFontUnderline(true);
    grid.SetTextArray(63, "60");
    grid.Clear();
    EXPECT_EQ(grid.TextArray(0), "");
    EXPECT_EQ(grid.TextArray(63), "");
    EXPECT_TRUE(grid.CellFontUnderline());
}

TEST(CellGrid, EveryWayOfWritingATextTellsWhatChanged) {
    CellGrid grid(8, 8);
    // Written before the callback is set, so it is not told, but it is the "07" that the later
    // change reports as the text before.
    grid.SetTextArray(9, "07");
    std::vector<std::string> told;
    grid.onTextChanged = [&](int index, const std::string& before, const std::string& after) {
        told.push_back(std::to_string(index) + ":" + before + ">" + after);
    };
    grid.SetRow(1);
    grid.SetCol(2);
    grid.SetText("12");
    grid.SetTextMatrix(0, 3, " 5");
    grid.SetTextArray(9, "08");
    grid.SetTextArray(9, "08");   // the same text: no change
    grid.SetTextArray(64, "60");  // outside: no cell
    grid.Clear();
    // Row 1, column 2 is index 10 and row 0, column 3 is index 3. Clear goes up by index and tells
    // only of cells that had a text: 3, 9, 10.
    EXPECT_EQ(told,
              (std::vector<std::string>{"10:>12", "3:> 5", "9:07>08", "3: 5>", "9:08>", "10:12>"}));
}

TEST(CellGrid, SetFocusAsksTheToolkitSide) {
    CellGrid grid(8, 8);
    int requests = 0;
    grid.onFocusRequested = [&] { ++requests; };
    grid.SetFocus();
    EXPECT_EQ(requests, 1);
}

}  // namespace
}  // namespace velmo

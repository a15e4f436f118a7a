#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "form_driver.h"

namespace velmo::test {
namespace {

using Boxes = std::vector<std::string>;

// Clicks the move list entry with index k showing `entry`, as the user would.
Boxes ClickEntry(LoadedForm& w, int k, const std::string& entry) {
    w.platform.messages.clear();
    w.form.Numeri().SetRow(k / 4);
    w.form.Numeri().SetCol(k % 4);
    w.form.Numeri().SetText(entry);
    w.form.Numeri_Click();
    return w.platform.messages;
}

TEST(MoveLookup, EveryCellHoldingTheNumberGivesABoxInScanOrder) {
    LoadedForm w({
        ".. .. .. .. .. 12 .. ..",   //
        ".. .. .. .. .. .. .. ..",   //
        ".. .. .. .. .. .. .. ..",   //
        ".. .. .. .. .. .. .. ..",   //
        ".. 12 .. .. .. _12 .. ..",  //
        ".. .. .. .. .. .. .. ..",   //
        ".. .. .. .. .. .. .. ..",   //
        ".. .. .. .. .. .. .. 13",
    });
    EXPECT_EQ(ClickEntry(w, 11, "12*"), (Boxes{"F1", "B5", "F5"}));
    EXPECT_EQ(ClickEntry(w, 12, "+13"), (Boxes{"H8"}));
}

TEST(MoveLookup, EveryFormOfTheNumberMatches) {
    LoadedForm w({"_5 5_ 05 15 50 -5 _05 .."});
    EXPECT_EQ(ClickEntry(w, 4, "5"), (Boxes{"A1", "B1", "C1", "G1"}));
    EXPECT_EQ(ClickEntry(w, 4, " 5"), (Boxes{"A1", "B1", "C1", "G1"}));
}

TEST(MoveLookup, AnEntryWithoutANumberOrACellShowsNothing) {
    // The empty cells read as 0, so an entry reading 0 must not list them.
    LoadedForm w({"_0 00 .. 07"});
    for (const char* entry : {"", "  ", "+", "*", "0", "+0*", "8", "64"}) {
        SCOPED_TRACE(entry);
        EXPECT_EQ(ClickEntry(w, 7, entry), Boxes{});
    }
}

TEST(MoveLookup, EachSquareIsNamedByColumnLetterAndRow) {
    LoadedForm w;
    for (int i = 0; i < 64; ++i) w.form.Ref().SetTextArray(i, SignedNumberText(i + 1));
    for (int k = 0; k < 64; ++k) {
        const Boxes boxes = ClickEntry(w, k, std::to_string(k + 1));
        ASSERT_EQ(boxes, (Boxes{SquareName(k / 8, k % 8)})) << k;
    }
}

TEST(MoveLookup, TheSheetIsReadAsItIsNowNotAsLastVerified) {
    LoadedForm w({"", "", "", "", ".. .. .. .. .. 01"});
    w.form.Verify_Click();
    ASSERT_EQ(w.form.Numeri().TextArray(0), "+1");
    EXPECT_EQ(ClickEntry(w, 0, "+1"), (Boxes{"F5"}));

    // Renumbered up and not verified: no cell holds 1 any more, whatever the list says.
    w.RightClick("F5");
    EXPECT_EQ(ClickEntry(w, 0, "+1"), Boxes{});

    // Typed since: the new cell is found.
    w.MoveTo("C4");
    w.Type("01");
    EXPECT_EQ(ClickEntry(w, 0, "+1"), (Boxes{"C4"}));
}

TEST(MoveLookup, TheBoxesComeOneAfterAnotherAndChangeNothing) {
    LoadedForm w({"07 .. .. .. .. .. .. ..", ".. .. .. .. .. .. .. ..", ".. .. 07"});
    w.MoveTo("D6");
    const SheetTexts before = ReadSheet(w.form.Ref());
    // Each box is closed before the next opens: the sheet is as it was while one is shown.
    int shown = 0;
    w.platform.onMessage = [&](const std::string&) {
        ++shown;
        EXPECT_EQ(Shown(w.form.Ref()), PictureOfTexts(before));
    };
    EXPECT_EQ(ClickEntry(w, 6, "7"), (Boxes{"A1", "C3"}));
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(w.Current(), "D6");
    EXPECT_EQ(Shown(w.form.Ref()), PictureOfTexts(before));
    EXPECT_EQ(w.platform.beeps, 0);
}

}  // namespace
}  // namespace velmo::test

/*
 * Loads the form on a fake platform and checks the state it starts in, and that a reset or a
 * repeated verification leads back to the same state. Most tests build a StartedForm, which loads
 * in its constructor, and then read the grids and boxes. Whole states are compared as one string
 * made by Everything, which takes the pictures from PicturesShown. The platform's folder and its
 * missing pictures must be set before Form_Load, because loading already fetches pictures and
 * verifies the empty sheet. The last tests take one picture away at a time and check that loading
 * stops right there.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fake_platform.h"
#include "sheets.h"
#include "verification/pictures.h"
#include "window/form.h"

namespace velmo::test {
namespace {

// The pictures are recognised by their full path, so a form loaded with another platform directory
// would show '?' in PicturesShown.
const std::string kDir = "/opt/velmo";

// The pictures on the sheet: '.' the empty square, 'X' a black disc, 'O' a white disc, '?'
// anything else (no picture, or one from another file).
std::string PicturesShown(const CellGrid& ref) {
    std::string out;
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
            const PicturePtr& picture = ref.CellAt(r, c).picture;
            // A cell may have no picture; the empty source then falls through to '?'.
            const std::string source = picture ? picture->Source() : "";
            if (source == kDir + "/bitmaps/verde.bmp") {
                out += '.';
            } else if (source == kDir + "/bitmaps/nera.bmp") {
                out += 'X';
            } else if (source == kDir + "/bitmaps/bianca.bmp") {
                out += 'O';
            } else {
                out += '?';
            }
        }
        // Each row ends in a line break, the last one too, so the result has 8 * 9 = 72
        // characters.
        out += '\n';
    }
    return out;
}

// Everything the user sees of the form, cell by cell, so two states compare in one line and a
// difference shows where it is.
std::string Everything(Form& form) {
    // The boxes for the players and the tournament are left out on purpose of the comparison: a
    // reset keeps them, and the test of New changes them and still expects equal strings.
    std::string out = PicturesShown(form.Ref());
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
            const Cell& cell = form.Ref().CellAt(r, c);
            // The brackets and bars keep the fields apart, so an empty text and one of two spaces
            // give different strings.
            out += "[" + cell.text + "|" + std::to_string(cell.foreColor) + "|" +
                   std::to_string(cell.backColor) + "|" + std::to_string(cell.pictureAlignment) +
                   (cell.underline ? "|u]" : "]");
        }
        out += '\n';
    }
    for (int i = 0; i < 64; ++i) out += form.Numeri().TextArray(i) + ",";
    out += "\ncurrent " + std::to_string(form.Ref().Row()) + "," + std::to_string(form.Ref().Col());
    out += "\nText1 " + form.Text1().Text() + "\nstrSequenza " + form.strSequenza().Text();
    return out;
}

std::vector<int> UnderlinedIndexes(const CellGrid& ref) {
    std::vector<int> found;
    for (int i = 0; i < 64; ++i) {
        // Index i is row i / 8 and column i % 8, so 50 is row 6, column 2, which is C7.
        if (ref.CellAt(i / 8, i % 8).underline) found.push_back(i);
    }
    return found;
}

// A form already loaded from kDir. Googletest's fatal assertions cannot be used in a constructor,
// so the result is kept in loaded for a test to check.
struct StartedForm {
    FakePlatform platform;
    Form form{platform};
    bool loaded = false;
    StartedForm() {
        platform.directory = kDir;
        loaded = form.Form_Load();
    }
};

TEST(FormStartup, ShowsTheEmptySheetWithTheStartingDiscs) {
    StartedForm f;
    ASSERT_TRUE(f.loaded);
    EXPECT_FALSE(f.platform.ended);
    EXPECT_TRUE(f.platform.messages.empty());
    CellGrid& ref = f.form.Ref();
    for (int i = 0; i < 64; ++i) {
        const Cell& cell = ref.CellAt(i / 8, i % 8);
        // An empty cell on the sheet holds two spaces, whereas an empty entry of the number list
        // holds an empty string.
        EXPECT_EQ(cell.text, "  ") << "cell " << i;
        EXPECT_EQ(cell.backColor, kColorGreen) << "cell " << i;
        EXPECT_EQ(cell.pictureAlignment, kAlignCenterCenter) << "cell " << i;
    }
    EXPECT_EQ(PicturesShown(ref), kStartPicture);
    // Texts on a black disc are white, all others black.
    EXPECT_EQ(ref.CellAt(3, 4).foreColor, kColorWhite);
    EXPECT_EQ(ref.CellAt(4, 3).foreColor, kColorWhite);
    EXPECT_EQ(ref.CellAt(3, 3).foreColor, kColorBlack);
    EXPECT_EQ(ref.CellAt(0, 0).foreColor, kColorBlack);
}

TEST(FormStartup, A1IsCurrentAndTheOnlyUnderlinedCell) {
    StartedForm f;
    EXPECT_EQ(f.form.Ref().Row(), 0);
    EXPECT_EQ(f.form.Ref().Col(), 0);
    // The underline marks the current cell, so exactly one index is expected: 0 for A1.
    EXPECT_EQ(UnderlinedIndexes(f.form.Ref()), std::vector<int>{0});
    EXPECT_FALSE(f.form.Game().EntryStarted);
}

TEST(FormStartup, BoxesAndListHoldWhatTheFirstVerificationWrote) {
    StartedForm f;
    for (int i = 0; i < 64; ++i) EXPECT_EQ(f.form.Numeri().TextArray(i), "") << "entry " << i;
    // Loading has already verified the empty sheet: no move played, two discs each.
    EXPECT_EQ(f.form.Text1().Text(), "0: 2-2");
    EXPECT_EQ(f.form.strSequenza().Text(), "");
    EXPECT_EQ(f.form.txtBlack().Text(), "Black Player");
    EXPECT_EQ(f.form.txtWhite().Text(), "White Player");
    EXPECT_EQ(f.form.txtTournament().Text(), "Date and_or Tournament and_or Round");
}

TEST(FormStartup, LaysOutBothGrids) {
    StartedForm f;
    CellGrid& ref = f.form.Ref();
    EXPECT_EQ(ref.Width(), 3980);
    EXPECT_EQ(ref.Height(), 3980);
    EXPECT_EQ(ref.BorderStyle(), 0);
    EXPECT_EQ(ref.BackColor(), kColorGreen);
    EXPECT_TRUE(ref.Enabled());
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(ref.ColWidth(i), 500);
        EXPECT_EQ(ref.RowHeight(i), 500);
        EXPECT_EQ(ref.ColAlignment(i), kAlignCenterCenter);
    }
    CellGrid& numeri = f.form.Numeri();
    EXPECT_EQ(numeri.Width(), 1935);
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(numeri.ColWidth(c), 459) << "column " << c;
        EXPECT_EQ(numeri.ColAlignment(c), kAlignCenterCenter) << "column " << c;
    }
    // 16 rows of 4 columns make the 64 entries that TextArray counts through. The height 322 is
    // also what MissingPicture looks for to tell a finished load from one that stopped.
    for (int r = 0; r < 16; ++r) EXPECT_EQ(numeri.RowHeight(r), 322) << "row " << r;
}

TEST(FormStartup, TheSheetIsDisabledUntilTheFirstVerificationWhichDoesNotAskForTheFocus) {
    // Built by hand instead of through StartedForm, since the sheet has to be seen, and the focus
    // handler attached, before Form_Load runs.
    FakePlatform platform;
    Form form{platform};
    EXPECT_FALSE(form.Ref().Enabled());
    int focusRequests = 0;
    form.Ref().onFocusRequested = [&] { ++focusRequests; };
    ASSERT_TRUE(form.Form_Load());
    EXPECT_TRUE(form.Ref().Enabled());
    EXPECT_EQ(focusRequests, 0);
}

TEST(FormStartup, NewAfterAGameGivesTheStartAgainAndKeepsTheNames) {
    StartedForm fresh;
    // The expected state comes from a second, untouched form, so the test needs no copy of the
    // start values.
    const std::string atStart = Everything(fresh.form);

    StartedForm f;
    // Numbers 1 to 6 and a 12 past a gap, so that discs, texts, list and summary can all differ
    // from the start.
    WriteSheet(f.form.Ref(), SheetFromRows({
                                 ".. .. .. .. .. .. .. ..",
                                 ".. .. .. .. .. .. .. ..",
                                 ".. .. 03 .. 06 .. .. ..",
                                 ".. .. 04 .. .. .. .. ..",
                                 ".. .. .. .. .. 01 .. ..",
                                 ".. .. .. 02 05 .. .. ..",
                                 ".. .. .. .. .. .. .. ..",
                                 ".. .. .. .. .. .. .. 12",
                             }));
    f.form.Verify_Click();
    f.form.Ref().SetRow(5);
    f.form.Ref().SetCol(6);
    std::int16_t key = '3';
    // A digit typed on G6, row 5 and column 6, puts an entry in hand. The reset must drop that as
    // well, which the check of EntryStarted shows.
    f.form.Ref_KeyUp(key, 0);
    f.form.txtBlack().SetText("Ana Black");
    f.form.txtWhite().SetText("Bo White");
    f.form.txtTournament().SetText("2024-05-01 Open, round 3");
    // Without this, the comparison after the reset could pass because nothing had changed in the
    // first place.
    ASSERT_NE(Everything(f.form), atStart);

    f.form.Reset_Click();

    EXPECT_EQ(Everything(f.form), atStart);
    EXPECT_FALSE(f.form.Game().EntryStarted);
    EXPECT_EQ(f.form.txtBlack().Text(), "Ana Black");
    EXPECT_EQ(f.form.txtWhite().Text(), "Bo White");
    EXPECT_EQ(f.form.txtTournament().Text(), "2024-05-01 Open, round 3");
}

TEST(FormStartup, VerifyTwiceGivesTheSameResult) {
    // The first sheet has no rows and so is empty. In the second, 3 stands on both C3 and E3, and
    // "_9" is a 9 with a leading space while 6 to 8 are missing.
    const std::vector<std::vector<std::string>> sheets = {
        {},
        // A short game with a repeated number and a number past a gap.
        {
            ".. .. .. .. .. .. .. ..",
            ".. .. .. .. .. .. .. ..",
            ".. .. 03 .. 03 .. .. ..",
            ".. .. 04 .. .. .. .. ..",
            ".. .. .. .. .. 01 .. ..",
            ".. .. .. 02 05 .. .. ..",
            ".. .. .. .. .. .. .. ..",
            ".. .. .. .. .. .. .. _9",
        },
    };
    for (const auto& rows : sheets) {
        StartedForm f;
        WriteSheet(f.form.Ref(), SheetFromRows(rows));
        // The current cell is moved to C7, away from A1, so that a verification which put it back
        // to the start would be noticed.
        f.form.Ref().SetRow(6);
        f.form.Ref().SetCol(2);
        f.form.Verify_Click();
        const std::string first = Everything(f.form);
        // The second run works on what the first one left in the grids, so its own output must
        // read back as the same game.
        f.form.Verify_Click();
        EXPECT_EQ(Everything(f.form), first);
        // Verification leaves the current cell where it was.
        EXPECT_EQ(f.form.Ref().Row(), 6);
        EXPECT_EQ(f.form.Ref().Col(), 2);
        // 6 * 8 + 2 = 50: the underline stays with the current cell through both runs.
        EXPECT_EQ(UnderlinedIndexes(f.form.Ref()), std::vector<int>{6 * 8 + 2});
    }
}

TEST(FormStartup, ResetLoadsEachPictureOnceForAllTheCells) {
    StartedForm f;
    // The counter has been running since the form was loaded, so only the difference belongs to
    // this reset.
    const int before = f.platform.pictureLoads;
    ASSERT_TRUE(f.form.ResetRef());
    // The empty square once for the reset itself, then the three pictures once each for the
    // verification that repaints the position.
    EXPECT_EQ(f.platform.pictureLoads - before, 1 + 3);
    for (int cell = 0; cell < 64; ++cell) {
        // Makes sure that the low count does not come from cells left without a picture.
        ASSERT_TRUE(f.form.Ref().CellAt(cell / 8, cell % 8).picture) << cell;
    }
}

struct MissingCase {
    const char* picture;
    // The failing load is counted too. For the white disc that is 3: the empty square for the
    // reset, the empty square for the verification, and the white disc that fails on D4.
    int loadsBeforeFailing;
};

class MissingPicture : public ::testing::TestWithParam<MissingCase> {};

TEST_P(MissingPicture, IsReportedByNameAndEndsTheProgramWithFailure) {
    FakePlatform platform;
    platform.directory = kDir;
    const std::string path = kDir + "/" + GetParam().picture;
    // Has to be entered before Form_Load, and with the directory in front, as the message must
    // name this full path.
    platform.missing.insert(path);
    Form form{platform};

    EXPECT_FALSE(form.Form_Load());

    // The fake platform records the end of the program and its status instead of leaving, so the
    // checks can go on after it.
    EXPECT_TRUE(platform.ended);
    EXPECT_NE(platform.endStatus, 0);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_NE(platform.messages[0].find(path), std::string::npos) << platform.messages[0];
    // Nothing goes on after the failed load: the list keeps its start-up layout.
    EXPECT_EQ(platform.pictureLoads, GetParam().loadsBeforeFailing);
    // 322 is the row height after a complete load, so any other value shows that Form_Load stopped
    // before laying out the list.
    EXPECT_NE(form.Numeri().RowHeight(0), 322);
}

// verde.bmp fails at the first cell of the reset; the disc pictures at the first centre square
// that verification paints with them (D4 is white, E4 black), after the reset's empty square
// and the verification's own.
INSTANTIATE_TEST_SUITE_P(FormStartup, MissingPicture,
                         ::testing::Values(MissingCase{kEmptySquarePicture, 1},
                                           MissingCase{kBlackDiscPicture, 1 + 3},
                                           MissingCase{kWhiteDiscPicture, 1 + 2}));

}  // namespace
}  // namespace velmo::test

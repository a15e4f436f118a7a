/*
 * Runs the verification of a typed sheet and checks what the controls show afterwards. A test
 * passes a sheet to Verify, which keeps the outcome in shown, and compares that with the list in
 * numeri, the summary in text1, the moves in sequence and the pictures in ref. Numbers are
 * replayed from 1 upward until one is missing or illegal, and the position reached by then is
 * painted. The fake platform counts picture loads and can make a picture file go missing.
 */
#include <gtest/gtest.h>

#include "verification/pictures.h"
#include "verification_fixture.h"

namespace velmo::test {
namespace {

using Verification = VerificationFixture;

// In rows, ".." is a blank cell, and cells or rows left out are blank too. In list, the index is
// the number less one, "+" marks the last move played and "*" a number found on more than one
// cell: "1:+2*" is a 2 that was played last and stands twice. The summary "3: 5-2" gives moves
// played, black discs and white discs.
struct SheetCase {
    const char* name;
    std::vector<std::string> rows;
    std::vector<std::string> list;  // "index:text" for each non-empty entry
    int movesPlayed;
    const char* summary;
    const char* moves;
};

TEST_F(Verification, SheetsAndWhatTheyShow) {
    // The counts for F5 D6 C3 run 4-1 after F5 turns E5, 3-3 after D6 turns D5, and 5-2 after C3
    // turns D4: seven discs, four from the start and three played.
    const SheetCase cases[] = {
        {"empty sheet", {}, {}, 0, "0: 2-2", ""},
        {"F5 D6 C3",
         {"", "", ".. .. 03", "", ".. .. .. .. .. 01", ".. .. .. 02"},
         {"0:1", "1:2", "2:+3"},
         3,
         "3: 5-2",
         "F5D6C3"},
        {"only F5", {"", "", "", "", ".. .. .. .. .. 01"}, {"0:+1"}, 1, "1: 4-1", "F5"},
        {"1 on A1 is no legal first move", {"01"}, {"0:1"}, 0, "0: 2-2", ""},
        {"1 on F5 and H8: the later cell H8 is replayed",
         {"", "", "", "", ".. .. .. .. .. 01", "", "", ".. .. .. .. .. .. .. 01"},
         {"0:1*"},
         0,
         "0: 2-2",
         ""},
        {"2 on C3 and D6: D6 is the later cell",
         {"", "", ".. .. 02", "", ".. .. .. .. .. 01", ".. .. .. 02"},
         {"0:1", "1:+2*"},
         2,
         "2: 3-3",
         "F5D6"},
        {"3 missing: the replay stops after 2",
         {"", "", ".. .. 04", "", ".. .. .. .. .. 01", ".. .. .. 02"},
         {"0:1", "1:+2", "3:4"},
         2,
         "2: 3-3",
         "F5D6"},
        {"an illegal second move",
         {"", "", "", "_2 .. .. .. .. .. .. ..", ".. .. .. .. .. 01"},
         {"0:+1", "1:2"},
         1,
         "1: 4-1",
         "F5"},
        {"a number on the centre square D4",
         {"", "", "", ".. .. .. 02", ".. .. .. .. .. 01"},
         {"0:+1", "1:2"},
         1,
         "1: 4-1",
         "F5"},
        {"leading zeros and other forms",
         {"", "", "", "", ".. .. .. .. .. 1_", ".. .. .. _2", ".. .. 03"},
         {"0:1", "1:2", "2:+3"},
         3,
         "3: 5-2",
         "F5D6C7"},
        {"61 to 64 are listed, above 64 and below 1 are not",
         {"61 62 63 64 65 99 _0 -5", "-1 100", "", "", ".. .. .. .. .. 01"},
         {"0:+1", "60:61", "61:62", "62:63", "63:64"},
         1,
         "1: 4-1",
         "F5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The controls live on from case to case. Neighbouring cases can expect the same "F5", so
        // without this reset a text left by one would pass for the next.
        sequence.SetText("Moves: (f5d6...)");
        ASSERT_TRUE(Verify(SheetFromRows(c.rows)));
        // ListEntries takes in the whole list, so an entry left over from the case before would
        // fail here.
        EXPECT_EQ(ListEntries(), c.list);
        EXPECT_EQ(shown.movesPlayed, c.movesPlayed);
        EXPECT_EQ(text1.Text(), c.summary);
        EXPECT_EQ(sequence.Text(), c.moves);
    }
}

TEST_F(Verification, ASideWithoutAMovePassesAndTheOtherPlays) {
    // A real game: after 47 moves white has no move, black plays C8 (48), white then B8 (49).
    const std::string moves =
        "F5F6E6F4G5E7E3G3F3G4D3E2G6C6D2C4F2H6C3C2H5H3H4C1D6C5B4F1B5B3G2A6A5A4G1H1H2B6D7F7F8D8E8G8D1"
        "G7E1C8B8";
    ASSERT_TRUE(Verify(SheetFromMoves(moves)));
    EXPECT_EQ(shown.movesPlayed, 49);
    EXPECT_EQ(sequence.Text(), moves);
    // A pass uses up no number, so 48 is black's although the even numbers were white's until
    // then. After white's 49 it is black's turn.
    EXPECT_EQ(shown.sideToMove, Side::Black);
}

TEST_F(Verification, APassedTurnWhoseMoveIsIllegalForTheOtherSideToo) {
    const std::string first47 =
        "F5F6E6F4G5E7E3G3F3G4D3E2G6C6D2C4F2H6C3C2H5H3H4C1D6C5B4F1B5B3G2A6A5A4G1H1H2B6D7F7F8D8E8G8"
        "D1G7E1";
    // A1 is no move for either side; the replay stops before it with the board of move 47.
    ASSERT_TRUE(Verify(SheetFromMoves(first47 + "A1")));
    EXPECT_EQ(shown.movesPlayed, 47);
    // O is white, X is black, and row 1 is at the top. The 51 discs are the four of the start and
    // 47 played, so nothing of A1 was painted.
    EXPECT_EQ(PaintedPicture(ref),
              "..OXXOOO\n"
              "..OOXXXX\n"
              ".OOOOXXX\n"
              "OOOOOOXX\n"
              "OOOOOXOX\n"
              "OOOOOOOO\n"
              "...OXOO.\n"
              "...OOOO.\n");
    // Entry 46 holds number 47. The 48 is listed because it stands on the sheet, but it has no "+"
    // since it was not played.
    EXPECT_EQ(numeri.TextArray(46), "+47");
    EXPECT_EQ(numeri.TextArray(47), "48");
}

TEST_F(Verification, PaintsThePositionWithPicturesAndReadableTextColours) {
    ASSERT_TRUE(Verify(SheetFromRows({"", "", "", "", ".. .. .. .. .. 01"})));
    const std::string dir = platform.directory + "/";
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
            const Cell& cell = ref.CellAt(r, c);
            const std::optional<Side> value = shown.board[Square::At(r, c)];
            ASSERT_NE(cell.picture, nullptr);
            if (value == Side::Black) {
                EXPECT_EQ(cell.picture->Source(), dir + kBlackDiscPicture);
                // White text on a black disc and black text on the other two pictures keep the
                // number legible.
                EXPECT_EQ(cell.foreColor, kColorWhite);
            } else if (value == Side::White) {
                EXPECT_EQ(cell.picture->Source(), dir + kWhiteDiscPicture);
                EXPECT_EQ(cell.foreColor, kColorBlack);
            } else {
                EXPECT_EQ(cell.picture->Source(), dir + kEmptySquarePicture);
                EXPECT_EQ(cell.foreColor, kColorBlack);
            }
        }
    }
    EXPECT_EQ(PaintedPicture(ref),
              "........\n........\n........\n...OX...\n...XXX..\n........\n........\n........\n");
    // F5 turns E5, so black holds D5, E4, E5 and F5 while white keeps D4.
    EXPECT_EQ(shown.discs.black, 4);
    EXPECT_EQ(shown.discs.white, 1);
    // Each picture file is loaded once and shared by the cells that show it.
    EXPECT_EQ(platform.pictureLoads, 3);
    // Texts are not touched by painting.
    EXPECT_EQ(ref.TextMatrix(4, 5), "01");
    EXPECT_EQ(ref.TextMatrix(0, 0), "  ");
}

TEST_F(Verification, KeepsTheCurrentCellAndVisitsEveryCellThroughTheEvents) {
    // The current cell is set before the handlers are attached, so these two steps are not
    // counted.
    ref.SetRow(5);
    ref.SetCol(2);
    std::vector<int> entered;
    int left = 0;
    ref.onEnterCell = [&] {
        // The position is read inside the event, so the grid must already have moved to the new
        // cell when it raises onEnterCell.
        entered.push_back(ref.Row() * 8 + ref.Col());
        ref.SetCellFontUnderline(true);
    };
    ref.onLeaveCell = [&] {
        ++left;
        // This must run while the old cell is still current, or the underline would come off the
        // wrong cell.
        ref.SetCellFontUnderline(false);
    };
    ASSERT_TRUE(Verify(SheetFromMoves("F5D6C3")));
    EXPECT_EQ(ref.Row(), 5);
    EXPECT_EQ(ref.Col(), 2);
    // Every cell is entered while painting; then the noted cell again.
    std::vector<bool> seen(64, false);
    for (int index : entered) seen[static_cast<std::size_t>(index)] = true;
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 64);
    EXPECT_EQ(entered.back(), 5 * 8 + 2);
    // Entries and leaves must pair up: a cell entered but not left would stay underlined, which
    // the loop below would find.
    EXPECT_EQ(left, static_cast<int>(entered.size()));
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
            EXPECT_EQ(ref.CellAt(r, c).underline, r == 5 && c == 2) << r << "," << c;
        }
    }
}

TEST_F(Verification, TheFirstRunEnablesTheGridAndLaterRunsFocusIt) {
    int focusRequests = 0;
    ref.onFocusRequested = [&] { ++focusRequests; };
    ref.SetEnabled(false);
    ASSERT_TRUE(Verify(SheetFromRows({})));
    EXPECT_TRUE(ref.Enabled());
    // A run that finds the grid disabled enables it and asks for no focus. The second run finds it
    // enabled and asks once.
    EXPECT_EQ(focusRequests, 0);
    ASSERT_TRUE(Verify(SheetFromRows({})));
    EXPECT_EQ(focusRequests, 1);
}

TEST_F(Verification, AllSixtyMovesPlayed) {
    const std::string game60 = kSampleGame;
    ASSERT_TRUE(Verify(SheetFromMoves(game60)));
    EXPECT_EQ(shown.movesPlayed, 60);
    EXPECT_EQ(numeri.TextArray(59), "+60");
    EXPECT_EQ(shown.discs.black + shown.discs.white, 64);
    EXPECT_EQ(text1.Text(), "60: 33-31");
    EXPECT_EQ(sequence.Text(), game60);
}

TEST_F(Verification, MovesKeepsNumbersBeyondTheStop) {
    // Number 2 is missing, so the replay ends after 1 and the 9 on A1 is not tried.
    ASSERT_TRUE(Verify(SheetFromRows({"09", "", "", "", ".. .. .. .. .. 01"})));
    EXPECT_EQ(shown.movesPlayed, 1);
    EXPECT_EQ(shown.moves[1].Name(), "F5");
    // moves is indexed by the number itself, unlike the list, where number 1 is entry 0. The gap
    // at 2 holds no square.
    EXPECT_EQ(shown.moves[9].Name(), "A1");
    EXPECT_FALSE(shown.moves[2].IsSquare());
}

TEST_F(Verification, CellsShowingTheSamePictureShareOneLoad) {
    ASSERT_TRUE(Verify(SheetFromMoves("F5D6C3")));
    // After F5 D6 C3 the white discs are D5 and D6; the black ones are D4, E4, E5 and F5.
    const PicturePtr& empty = ref.CellAt(0, 0).picture;
    const PicturePtr& white = ref.CellAt(4, 3).picture;  // D5
    const PicturePtr& black = ref.CellAt(3, 3).picture;  // D4
    ASSERT_EQ(white->Source(), platform.directory + "/" + kWhiteDiscPicture);
    ASSERT_EQ(black->Source(), platform.directory + "/" + kBlackDiscPicture);
    for (int cell = 0; cell < 64; ++cell) {
        const std::optional<Side> value = shown.board[Square::OfCell(cell)];
        const PicturePtr& expected = !value ? empty : *value == Side::Black ? black : white;
        // Pointers are compared, not sources: two loads of one file would have the same source and
        // still be separate pictures.
        EXPECT_EQ(ref.CellAt(cell / 8, cell % 8).picture.get(), expected.get()) << cell;
    }
    EXPECT_EQ(platform.pictureLoads, 3);
    // The next verification loads them again, once each.
    ASSERT_TRUE(Verify(SheetFromMoves("F5D6C3")));
    EXPECT_EQ(platform.pictureLoads, 6);
}

TEST_F(Verification, APictureThatWentMissingIsFoundAtTheNextVerification) {
    ASSERT_TRUE(Verify(SheetFromRows({})));
    platform.missing.insert(platform.directory + "/" + kWhiteDiscPicture);
    // Even an empty sheet shows the white discs of the starting position. Failing here shows that
    // the picture loaded by the first run is not used again.
    EXPECT_FALSE(Verify(SheetFromRows({})));
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_NE(platform.messages[0].find(kWhiteDiscPicture), std::string::npos);
    EXPECT_TRUE(platform.ended);
}

TEST_F(Verification, AMissingPictureIsReportedAndEndsTheProgram) {
    platform.missing.insert(platform.directory + "/" + kBlackDiscPicture);
    EXPECT_FALSE(Verify(SheetFromRows({})));
    // One message, although two cells of the starting position need the black disc.
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_NE(platform.messages[0].find(kBlackDiscPicture), std::string::npos);
    EXPECT_TRUE(platform.ended);
    EXPECT_NE(platform.endStatus, 0);
}

}  // namespace
}  // namespace velmo::test

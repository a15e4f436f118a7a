/*
 * Checks what the form does when a move string is entered through its box and button. An accepted
 * text is written to the sheet and the whole sheet is then verified, which rewrites both the
 * summary and the box. A refused text gives one message and leaves sheet, box and summary alone.
 * Each test gets a freshly loaded form from the fixture and acts through Enter().
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_platform.h"
#include "sheets.h"
#include "window/form.h"

namespace velmo::test {
namespace {

// A loaded form; the summary box is marked so a test sees whether a verification ran.
struct OkSeq : ::testing::Test {
    // Declared before form, which is constructed with it; members are built in this order and
    // destroyed in reverse.
    FakePlatform platform;
    Form form{platform};

    void SetUp() override {
        ASSERT_TRUE(form.Form_Load());
        // Set after loading, so nothing the load writes can replace the mark. It survives only
        // while no verification has written a summary.
        form.Text1().SetText("not verified");
    }

    void Enter(const std::string& text) {
        form.strSequenza().SetText(text);
        form.OkSeq_Click();
    }
};

TEST_F(OkSeq, WritesTheMovesAndVerifies) {
    Enter("f5PAd6c3");
    EXPECT_EQ(ReadSheet(form.Ref()),
              SheetFromRows({"", "", ".. .. 03", "", ".. .. .. .. .. 01", ".. .. .. 02"}));
    EXPECT_EQ(form.Text1().Text(), "3: 5-2");
    // The box now shows the game as verification reads it, not what was typed.
    EXPECT_EQ(form.strSequenza().Text(), "F5D6C3");
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(OkSeq, AnEmptyBoxChangesNoCellAndStillVerifies) {
    const SheetTexts sheet = SheetFromMoves("F5D6");
    WriteSheet(form.Ref(), sheet);
    Enter("");
    EXPECT_EQ(ReadSheet(form.Ref()), sheet);
    EXPECT_EQ(form.Text1().Text(), "2: 3-3");
    EXPECT_EQ(form.strSequenza().Text(), "F5D6");
}

TEST_F(OkSeq, AShortStringOverALongerGameIsVerifiedTogetherWithTheOldNumbers) {
    WriteSheet(form.Ref(), SheetFromMoves("F5D6C3D3C4"));
    // These three moves get the numbers they already had, while D3 and C4 keep 4 and 5, so
    // verification plays on to move 5.
    Enter("F5D6C3");
    EXPECT_EQ(form.Text1().Text(), "5: 6-3");
    EXPECT_EQ(form.strSequenza().Text(), "F5D6C3D3C4");
}

TEST_F(OkSeq, ARefusedEntryTouchesNothingAndSaysWhichPair) {
    const SheetTexts sheet = SheetFromMoves("F5D6C3");
    WriteSheet(form.Ref(), sheet);
    Enter("e6f4C9");
    EXPECT_EQ(ReadSheet(form.Ref()), sheet);
    EXPECT_EQ(form.strSequenza().Text(), "e6f4C9");
    EXPECT_EQ(form.Text1().Text(), "not verified");
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0],
              "The move string was not entered: pair 3, \"C9\" at character 5, has no cell on "
              "the scoresheet.");
}

TEST_F(OkSeq, APairThatNamesNoSquareIsRefusedLikeOneWithNoCell) {
    const SheetTexts sheet = SheetFromMoves("F5D6C3");
    WriteSheet(form.Ref(), sheet);
    for (const char* text : {"e6I1", "e6pa", "e6Z8"}) {
        SCOPED_TRACE(text);
        // The form lives through the whole loop, so old messages must go for the count of one to
        // hold in each round.
        platform.messages.clear();
        Enter(text);
        EXPECT_EQ(ReadSheet(form.Ref()), sheet);
        EXPECT_EQ(form.strSequenza().Text(), text);
        EXPECT_EQ(form.Text1().Text(), "not verified");
        ASSERT_EQ(platform.messages.size(), 1u);
        // rfind with position 0 matches only at the start. The rest is left open because "pa" gets
        // a further sentence about passes; text + 2 is the refused second pair.
        EXPECT_EQ(platform.messages[0].rfind("The move string was not entered: pair 2, \"" +
                                                 std::string(text + 2) + "\" at character 3",
                                             0),
                  0u)
            << platform.messages[0];
    }
}

TEST_F(OkSeq, RealGamesTypedInLowerCaseArePlayedToTheirLastMove) {
    const std::vector<TournamentGame> games =
        ReadTournamentGames(std::string(VELMO_TEST_DATA_DIR) + "/tournament-games-2024.tsv");
    ASSERT_GE(games.size(), 20u);
    for (std::size_t i = 0; i < 20; ++i) {
        const TournamentGame& game = games[i];
        SCOPED_TRACE(game.moves);
        // Without an empty sheet, numbers left by a longer earlier game would be verified together
        // with this one.
        ASSERT_TRUE(form.ResetRef());
        std::string lower = game.moves;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        Enter(lower);
        EXPECT_EQ(form.strSequenza().Text(), game.moves);
        // Two characters make a move, so a string of 120 characters has to reach move 60.
        EXPECT_EQ(form.Game().LastValidMove, static_cast<int>(game.moves.size() / 2));
    }
    EXPECT_TRUE(platform.messages.empty());
}

}  // namespace
}  // namespace velmo::test

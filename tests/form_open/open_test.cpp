// Opening a game: the sheet's texts and the names go into the window and the sheet is verified;
// a file that gives no game is named in a message and changes nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "fake_platform.h"
#include "files/save_as.h"
#include "files/save_formats.h"
#include "sheets.h"
#include "window/form.h"
#include "window/sheet_file.h"

namespace velmo::test {
namespace {

// Members are built in declaration order, so the platform is ready before the form that is given
// it. The tests read the form's messages from that same platform.
struct OpenGame : ::testing::Test {
    FakePlatform platform;
    Form form{platform};
    std::filesystem::path folder;

    void SetUp() override {
        ASSERT_TRUE(form.Form_Load());
        // The process id and the test's name go into the folder name, so tests running at the same
        // time do not write or remove each other's files.
        folder = std::filesystem::temp_directory_path() /
                 ("velmo-open-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = (folder / name).string();
        // The stream is a temporary and closes at the end of this statement, so the bytes are in
        // the file before the path is returned. Binary mode keeps tabs and line ends as given.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // The sheet, names, summary and move string a verified window shows.
    void ExpectWindow(const SheetTexts& sheet, const std::string& black, const std::string& white,
                      const std::string& tournament, const std::string& summary,
                      const std::string& moves) {
        EXPECT_EQ(ReadSheet(form.Ref()), sheet);
        EXPECT_EQ(form.txtBlack().Text(), black);
        EXPECT_EQ(form.txtWhite().Text(), white);
        EXPECT_EQ(form.txtTournament().Text(), tournament);
        EXPECT_EQ(form.Text1().Text(), summary);
        EXPECT_EQ(form.strSequenza().Text(), moves);
    }
};

// Copies the 64 texts in reading order, index row * 8 + column, so H8 is 63, into the array that
// OpenSheet is given.
std::array<std::string, 64> Cells(const SheetTexts& texts) {
    std::array<std::string, 64> cells;
    for (std::size_t i = 0; i < 64; ++i) cells[i] = texts[i];
    return cells;
}

TEST_F(OpenGame, OpenSheetTakesThePlaceOfTheSheetAndTheNamesAndVerifies) {
    // A longer game in hand first: none of it may be left behind.
    WriteSheet(form.Ref(), SheetFromMoves("F5D6C3D3C4F4F6G5"));
    form.Verify_Click();
    const SheetTexts opened = SheetFromMoves("F5D6C3");
    // After F5 the count is 4-1, after D6 3-3, and C3 turns D4, which gives the 5-2 after move 3
    // that the summary shows.
    ASSERT_TRUE(form.OpenSheet(Cells(opened), "Ann", "Bob", "Paris 2024"));
    ExpectWindow(opened, "Ann", "Bob", "Paris 2024", "3: 5-2", "F5D6C3");
    // Index 3 is the entry for number 4, which the eight-move game had and this one has not.
    EXPECT_EQ(form.Numeri().TextArray(3), "");
    EXPECT_EQ(form.Ref().Row(), 0);
    EXPECT_EQ(form.Ref().Col(), 0);
    EXPECT_TRUE(platform.messages.empty());
}

// In the row strings ".." is an empty cell, "_4" stands for " 4", and a short row leaves its
// remaining cells empty. Here 2 stands on D6 and H6, 5 is missing and 6 is on A8.
TEST_F(OpenGame, OpenSheetKeepsCellTextsAsTheyStandAndVerifiesWhatTheyMean) {
    // A renumbered cell " 4", a number written twice and a gap: as the window would show them.
    SheetTexts texts = SheetFromRows(
        {"", "", ".. .. 03 _4", "", ".. .. .. .. .. 01", ".. .. .. 02 .. .. .. 02", "", "06"});
    ASSERT_TRUE(form.OpenSheet(Cells(texts), "", "", ""));
    EXPECT_EQ(ReadSheet(form.Ref()), texts);
    // Entry n - 1 belongs to number n, so index 1 speaks for 2, and the star marks it as found
    // twice. With H6 refused, the replay stops after F5, which turns E5: 4 black discs to 1.
    EXPECT_EQ(form.Numeri().TextArray(1), "2*");
    // The later 2 in reading order, H6, is the one replayed, and White cannot play it.
    EXPECT_EQ(form.Text1().Text(), "1: 4-1");
}

TEST_F(OpenGame, TheFirstGameOfAMoveListWithItsNames) {
    // The result field is empty, so two tabs stand together; the event must still be read from its
    // own column. The second game's names and moves must not show.
    const std::string path = Write("games.tsv",
                                   "moves\tresult\tevent\tblack\twhite\n"
                                   "F5D6C3\t\tParis Open - 2024\tAnn Lee\tBob Roy\n"
                                   "F5F6\t\tOther\tX\tY\n");
    ASSERT_TRUE(form.OpenFile(path));
    ExpectWindow(SheetFromMoves("F5D6C3"), "Ann Lee", "Bob Roy", "Paris Open - 2024", "3: 5-2",
                 "F5D6C3");
    EXPECT_TRUE(platform.messages.empty());
}

// A round trip: the sheet is saved from one form and read into a second one with its own platform,
// so nothing the first form holds can make the checks pass.
TEST_F(OpenGame, AnIsaacFileSavedByTheWindowOpensAsItWasSaved) {
    // " 7" is how a renumbered cell stands; the file gives it back as it was.
    const SheetTexts sheet = SheetFromRows(
        {"", "", ".. .. 03 04", ".. .. 05 .. .. 06", ".. .. .. .. .. 01", ".. .. .. 02 .. _7"});
    WriteSheet(form.Ref(), sheet);
    const std::string path = (folder / "isaac.txt").string();
    // The texts go in as tournament, black, white, which is the order the checks below give back
    // to the boxes.
    ASSERT_TRUE(
        SaveIsaacFile({"Rome 2024 round 3", "Ann Lee", "Bob Roy"}, ReadSheet(form.Ref()), path).ok);

    FakePlatform other;
    Form opened{other};
    ASSERT_TRUE(opened.Form_Load());
    ASSERT_TRUE(opened.OpenFile(path));
    EXPECT_EQ(ReadSheet(opened.Ref()), sheet);
    EXPECT_EQ(opened.txtBlack().Text(), "Ann Lee");
    EXPECT_EQ(opened.txtWhite().Text(), "Bob Roy");
    EXPECT_EQ(opened.txtTournament().Text(), "Rome 2024 round 3");
    // The " 7" on F6 counts as number 7, so F6 ends the move string although the cell keeps its
    // leading space.
    EXPECT_EQ(opened.strSequenza().Text(), "F5D6C3D3C4F4F6");
    EXPECT_TRUE(other.messages.empty());
}

TEST_F(OpenGame, AFileThatGivesNoGameIsNamedAndChangesNothing) {
    const SheetTexts sheet = SheetFromMoves("F5D6");
    WriteSheet(form.Ref(), sheet);
    form.txtBlack().SetText("Kept");
    const std::string missing = (folder / "missing.tsv").string();
    // The length 15 takes in the 14 characters and the literal's closing zero, so the file holds
    // control bytes at its start and a zero byte at its end.
    const std::string garbage = Write("garbage.bin", std::string("\x01\x02\x03 not a game", 15));
    for (const std::string& path : {missing, garbage}) {
        SCOPED_TRACE(path);
        // Cleared on each pass, so that the count of one message below belongs to this path alone.
        platform.messages.clear();
        // OpenFile returns true although no game was opened; the message is what tells the two
        // outcomes apart.
        ASSERT_TRUE(form.OpenFile(path));
        ASSERT_EQ(platform.messages.size(), 1U);
        EXPECT_NE(platform.messages[0].find(path), std::string::npos) << platform.messages[0];
        // The first and the last place of the path are the same, so the message names it exactly
        // once.
        EXPECT_EQ(platform.messages[0].find(path), platform.messages[0].rfind(path));
        EXPECT_EQ(ReadSheet(form.Ref()), sheet);
        EXPECT_EQ(form.txtBlack().Text(), "Kept");
    }
}

TEST_F(OpenGame, TheMessageForAMissingFileAndForAFileWithoutAGame) {
    const std::string missing = (folder / "missing.tsv").string();
    ASSERT_TRUE(form.OpenFile(missing));
    // A header without rows can be read but holds no game, so it gets another message than the
    // missing file. Neither call clears the list, so both messages are compared in order.
    const std::string empty = Write("empty.tsv", "moves\tresult\tevent\tblack\twhite\n");
    ASSERT_TRUE(form.OpenFile(empty));
    EXPECT_EQ(platform.messages, (std::vector<std::string>{
                                     "Cannot read " + missing + ": No such file or directory.",
                                     "There is no game in " + empty + ".",
                                 }));
}

// The two parts are joined by one space; an empty part brings no space with it, and a date the
// event already contains is not added again.
TEST(TournamentText, EventAndDate) {
    EXPECT_EQ(TournamentText("Paris Open", ""), "Paris Open");
    EXPECT_EQ(TournamentText("", "2024-05-01"), "2024-05-01");
    EXPECT_EQ(TournamentText("Paris Open", "2024-05-01"), "Paris Open 2024-05-01");
    EXPECT_EQ(TournamentText("Paris Open 2024-05-01", "2024-05-01"), "Paris Open 2024-05-01");
}

}  // namespace
}  // namespace velmo::test

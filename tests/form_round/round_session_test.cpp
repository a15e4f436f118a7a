// Working through a round in the form: the pairings fill the names of a game not typed, a store
// reads the sheet as typed, Ctrl+Return's step opens the next table not typed, and a store that
// fails leaves the game in hand.
#include "window/round_session.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "fake_platform.h"
#include "sheets.h"
#include "window/form.h"
#include "window/sheet_file.h"

namespace velmo::test {
namespace {

struct RoundSessionTest : ::testing::Test {
    FakePlatform platform;
    Form form{platform};
    RoundSession session{form};
    std::filesystem::path folder;
    std::string path;

    void SetUp() override {
        ASSERT_TRUE(form.Form_Load());
        folder = std::filesystem::temp_directory_path() /
                 ("velmo-round-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        path = (folder / "t.velmo").string();
        tournament::OpenOutcome made =
            tournament::Workbook::Create(path, {"Autumn Open", "", "2026-10-03", ""});
        ASSERT_TRUE(made) << made.error;
        const tournament::Pairing pairings[] = {{1, 1, "Ann Lee", "Bo Chen", DiscCount{33, 31}},
                                                {1, 2, "Cy Diaz", "Di Eng", {}},
                                                {1, 3, "Ed Fox", "Flo Gale", {}}};
        ASSERT_TRUE(made.workbook->AddPairings(pairings));
        session.Start(std::move(made.workbook));
    }
    void TearDown() override {
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
        std::filesystem::remove_all(folder);
    }

    // Types a move string into the sheet through Ok, as a user would.
    void TypeMoves(const std::string& moves) {
        form.strSequenza().SetText(moves);
        form.OkSeq_Click();
    }
};

TEST_F(RoundSessionTest, WorksThroughTheRoundTableByTable) {
    ASSERT_EQ(session.Current(), 0);
    EXPECT_EQ(form.txtBlack().Text(), "Ann Lee");
    EXPECT_EQ(form.txtWhite().Text(), "Bo Chen");
    EXPECT_EQ(form.txtTournament().Text(), "Autumn Open - round 1, table 1");

    TypeMoves("F5D6C3");
    ASSERT_TRUE(session.StoreAndNext());
    EXPECT_EQ(session.Current(), 1);
    EXPECT_EQ(form.txtBlack().Text(), "Cy Diaz");
    EXPECT_EQ(form.Ref().TextMatrix(4, 5), "  ");  // F5 empty again: a fresh sheet

    // Ctrl+PgUp passes over table 2, still empty, and goes back to table 1, as typed.
    ASSERT_TRUE(session.StoreAndStep(-1));
    EXPECT_EQ(session.Current(), 0);
    EXPECT_EQ(form.Ref().TextMatrix(4, 5), "01");
    EXPECT_EQ(form.strSequenza().Text(), "F5D6C3");

    const std::optional<tournament::StoredGame> stored = session.Workbook()->Game(1, 1);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->moves, "F5D6C3");
    EXPECT_EQ(stored->cells[8 * 4 + 5], "01");
    EXPECT_EQ(stored->cells[0], "");
    EXPECT_EQ(stored->paperResult, (DiscCount{33, 31}));
    EXPECT_EQ(session.Entries()[0].state, tournament::GameState::NotSound);
    EXPECT_EQ(session.Entries()[1].state, tournament::GameState::NotTyped);
    EXPECT_FALSE(session.Workbook()->Game(1, 2));

    // Ctrl+Return from table 1 goes to the next table not typed.
    ASSERT_TRUE(session.StoreAndNext());
    EXPECT_EQ(session.Current(), 1);
    EXPECT_EQ(form.txtBlack().Text(), "Cy Diaz");
}

TEST_F(RoundSessionTest, AFailedStoreKeepsTheGameInHand) {
    TypeMoves("F5D6C3D3");
    form.txtBlack().SetText("Ann Lee-Smith");
    // No room left on the disk for a page more.
    session.Workbook()->LimitPages(0);
    std::string big(20000, 'x');
    form.txtWhite().SetText(big);
    const tournament::Status status = session.StoreAndNext();
    EXPECT_FALSE(status);
    EXPECT_EQ(status.message, path + ": the disk is full; the game was not stored");
    EXPECT_EQ(session.Current(), 0);
    EXPECT_EQ(form.txtBlack().Text(), "Ann Lee-Smith");
    EXPECT_EQ(form.strSequenza().Text(), "F5D6C3D3");
    EXPECT_FALSE(session.Workbook()->Game(1, 1));
}

// A whole game, 33-31 at the end.
constexpr const char* kGame =
    "F5D6C3D3C4F4F6G5E6F7D7C5G3F3C6E7F8B4G6B6E8C7H4C8B3D2D8G8A4A5A3B5G4E3F2G2E2E1C1D1H1G1C2F1G7B2"
    "A1A2B1H8H7H6H5H2H3A6A7A8B7B8";

TEST_F(RoundSessionTest, TheRepairsGoWithTheGameAndComeBackWithIt) {
    // Moves 3 and 4 swapped on the paper (C3 and D3): the sheet stops at move 2.
    SheetTexts slipped = SheetFromMoves(kGame);
    std::swap(slipped[18], slipped[19]);
    ASSERT_TRUE(form.OpenSheet(slipped, "Ann Lee", "Bo Chen", ""));
    ASSERT_TRUE(session.StoreInHand());
    EXPECT_EQ(session.Entries()[0].state, tournament::GameState::NotSound);

    // The repair taken back, the game is stored as the paper has it; redone, with its words.
    form.ApplyRepair({{18, 3}, {19, 4}}, "C3 3, D3 4");
    form.mnuUndo_Click();
    EXPECT_EQ(form.Ref().TextMatrix(2, 2), "04");
    ASSERT_TRUE(session.StoreInHand());
    EXPECT_TRUE(session.Workbook()->Game(1, 1)->repairs.empty());
    form.mnuRedo_Click();
    ASSERT_TRUE(session.StoreAndNext());
    const std::optional<tournament::StoredGame> stored = session.Workbook()->Game(1, 1);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->repairs, (std::vector<std::string>{"C3 3, D3 4"}));
    EXPECT_EQ(stored->cells[18], "03");
    EXPECT_EQ(session.Entries()[0].state, tournament::GameState::Repaired);
    // Another table's sheet has none of them.
    EXPECT_TRUE(form.AppliedRepairs().empty());

    ASSERT_TRUE(session.StoreAndOpen(0));
    EXPECT_EQ(form.AppliedRepairs(), (std::vector<std::string>{"C3 3, D3 4"}));
    // Stored again untouched, the game keeps them.
    ASSERT_TRUE(session.StoreInHand());
    EXPECT_EQ(session.Workbook()->Game(1, 1)->repairs, stored->repairs);
}

// The window's box for the paper's result, as the session sees it.
struct PaperResultTest : RoundSessionTest {
    std::string box = "untouched";
    void SetUp() override {
        RoundSessionTest::SetUp();
        session.showPaperResult = [this](const std::string& text) { box = text; };
        session.paperResultText = [this] { return box; };
        session.OpenEntry(0);
    }
};

TEST_F(PaperResultTest, TheResultTypedIsStoredAndGivenBackWithItsGameOnly) {
    EXPECT_EQ(box, "33-31");  // the pairing's
    TypeMoves(kGame);
    box = " 40 - 24 ";
    ASSERT_TRUE(session.StoreAndNext());
    EXPECT_EQ(session.Workbook()->Game(1, 1)->paperResult, (DiscCount{40, 24}));
    EXPECT_EQ(session.Entries()[0].paperResult, (DiscCount{40, 24}));
    // Table 2 has none: the box is emptied, not left with table 1's.
    EXPECT_EQ(session.Current(), 1);
    EXPECT_EQ(box, "");
    TypeMoves("F5D6");
    ASSERT_TRUE(session.StoreAndStep(-1));
    EXPECT_EQ(box, "40-24");
    EXPECT_FALSE(session.Workbook()->Game(1, 2)->paperResult);
}

TEST_F(PaperResultTest, AResultThatCannotBeReadStopsTheStore) {
    TypeMoves(kGame);
    ASSERT_TRUE(session.StoreInHand());
    box = "33-3l";
    const tournament::Status status = session.StoreAndNext();
    EXPECT_FALSE(status);
    EXPECT_EQ(status.message.rfind(path + ": round 1, table 1: the paper's result \"33-3l\"", 0),
              0u)
        << status.message;
    // Nothing moved: the game in hand, its box and what was stored before.
    EXPECT_EQ(session.Current(), 0);
    EXPECT_EQ(box, "33-3l");
    EXPECT_EQ(form.strSequenza().Text(), kGame);
    EXPECT_EQ(session.Workbook()->Game(1, 1)->paperResult, (DiscCount{33, 31}));
}

// Three games of a move list, the second between players paired at table 2.
SheetFileOutcome ThreeGames(const std::filesystem::path& folder) {
    const std::string path = (folder / "three.tsv").string();
    std::ofstream(path) << "moves\tresult\tevent\tblack\twhite\n"
                        << kGame << "\t33-31\tOpen\tUrano Kento\tOhno Tomohiro\n"
                        << "F5D6C3\t\tOpen\tCy Diaz\tDi Eng\n"
                        << "F5F6\t40-24\tOpen\tAnn Lee\tZed Young\n";
    SheetFileOutcome read = ReadGamesFile(path);
    EXPECT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.games.size(), 3u);
    return read;
}

TEST(RoundSessionBrowse, PagesThroughAFilesGamesAndStoresNothing) {
    FakePlatform platform;
    Form form{platform};
    ASSERT_TRUE(form.Form_Load());
    RoundSession session{form};
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("velmo-browse-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    SheetFileOutcome read = ThreeGames(folder);
    std::filesystem::remove_all(folder);
    ASSERT_TRUE(form.ShowOpenedFile(read));
    std::string box;
    session.showPaperResult = [&box](const std::string& text) { box = text; };
    session.Browse("three.tsv", std::move(read.games));
    ASSERT_TRUE(session.Browsing());
    EXPECT_FALSE(session.Storing());
    ASSERT_EQ(session.Entries().size(), 3u);
    EXPECT_EQ(session.Entries()[0].state, tournament::GameState::Sound);
    EXPECT_EQ(session.Entries()[1].state, tournament::GameState::NotSound);
    EXPECT_EQ(session.Entries()[2].table, 3);
    EXPECT_EQ(session.Current(), 0);
    EXPECT_EQ(box, "33-31");

    // Ctrl+PgDown and Ctrl+Return go on through the file; an edit is not kept anywhere.
    form.strSequenza().SetText("F5D6C3D3");
    form.OkSeq_Click();
    ASSERT_TRUE(session.StoreAndStep(1));
    EXPECT_EQ(form.txtBlack().Text(), "Cy Diaz");
    EXPECT_EQ(box, "");
    ASSERT_TRUE(session.StoreAndNext());
    EXPECT_EQ(form.txtWhite().Text(), "Zed Young");
    EXPECT_EQ(box, "40-24");
    ASSERT_TRUE(session.StoreAndStep(-2));
    EXPECT_EQ(form.strSequenza().Text(), kGame);
}

TEST_F(RoundSessionTest, AFilesGamesGoIntoTheWorkbookAtTheirPairings) {
    SheetFileOutcome read = ThreeGames(folder);
    session.Browse("three.tsv", std::move(read.games));
    int count = 0;
    ASSERT_TRUE(session.ImportBrowsed(count));
    EXPECT_EQ(count, 3);
    EXPECT_FALSE(session.Browsing());
    // Cy Diaz and Di Eng were paired at table 2; the others follow the round's last table.
    ASSERT_EQ(session.Entries().size(), 5u);
    EXPECT_EQ(session.Workbook()->Game(1, 2)->moves, "F5D6C3");
    EXPECT_EQ(session.Workbook()->Game(1, 4)->black, "Urano Kento");
    EXPECT_EQ(session.Workbook()->Game(1, 5)->paperResult, (DiscCount{40, 24}));
    EXPECT_EQ(session.Entries()[0].state, tournament::GameState::NotTyped);
    // The workbook is in hand again: its first table not typed is open.
    EXPECT_EQ(session.Current(), 0);
    EXPECT_EQ(form.txtBlack().Text(), "Ann Lee");
}

}  // namespace
}  // namespace velmo::test

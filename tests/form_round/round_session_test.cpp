// Working through a round in the form: the pairings fill the names of a game not typed, a store
// reads the sheet as typed, Ctrl+Return's step opens the next table not typed, and a store that
// fails leaves the game in hand.
#include "window/round_session.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "fake_platform.h"
#include "window/form.h"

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

}  // namespace
}  // namespace velmo::test

// A round's photos placed into its games: by the sheet's code where it has one, else in the order
// of the files' names onto the tables with no game yet; sure games stored, unsure ones waiting
// at their tables with their questions; nothing stored replaced unless the director says so.
#include "window/round_pictures.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fake_platform.h"
#include "game_readings.h"
#include "notation/notation.h"
#include "rules/replay.h"
#include "sheets.h"
#include "window/form.h"
#include "window/round_session.h"

namespace velmo::test {
namespace {

constexpr const char* kWipeOut = "D3C3B3D2E1D6D7E3F4";
constexpr const char* kShort = "F5F6E6F4E3C5C4D3C6";

// The game's numbers read at 95 %, the other values sharing the rest; `unsure` leaves the
// last two numbers hard to tell apart on their cells, where both orders are legal.
scan::SheetReading ReadingOf(const std::string& moves, bool unsure = false,
                             std::optional<scan::SheetLabel> label = std::nullopt) {
    scan::CellReadings readings = test::GameReadings(moves);
    if (unsure) {
        // The sample game's 50 on H8 and 51 on H7, the network unsure which is which.
        readings[63][50] = readings[55][51] = std::log(0.5);
        readings[63][51] = readings[55][50] = std::log(0.45);
    }
    scan::SheetReading reading = test::ReadingWith(readings);
    reading.label = std::move(label);
    return reading;
}

scan::SheetReading NoSheet() {
    scan::SheetReading reading;
    reading.error = "no scoresheet grid was found on the picture";
    return reading;
}

scan::SheetLabel Label(int table, const char* tournament = "Autumn Open") {
    return {tournament, 1, table};
}

struct RoundPictures : ::testing::Test {
    FakePlatform platform;
    Form form{platform};
    RoundSession session{form};
    std::filesystem::path folder;

    void SetUp() override {
        ASSERT_TRUE(form.Form_Load());
        folder = std::filesystem::temp_directory_path() /
                 ("velmo-round-pictures-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        tournament::OpenOutcome made = tournament::Workbook::Create(
            (folder / "t.velmo").string(), {"Autumn Open", "", "2026-10-03", ""});
        ASSERT_TRUE(made) << made.error;
        const tournament::Pairing pairings[] = {{1, 1, "Ann Lee", "Bo Chen", DiscCount{33, 31}},
                                                {1, 2, "Cy Diaz", "Di Eng", {}},
                                                {1, 3, "Ed Fox", "Flo Gale", {}},
                                                {1, 4, "Gus Hill", "Ida Jo", {}}};
        ASSERT_TRUE(made.workbook->AddPairings(pairings));
        session.Start(std::move(made.workbook));
        // Table 1 is typed and stored already.
        form.strSequenza().SetText(kShort);
        form.OkSeq_Click();
        ASSERT_TRUE(session.StoreInHand());
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::string StoredMoves(int table) {
        const auto game = session.Workbook()->Game(1, table);
        return game ? game->moves : "(none)";
    }
};

TEST(PictureOrder, NamesSortWithTheirNumbersByValue) {
    const std::vector<std::pair<const char*, const char*>> before = {
        {"sheet-2.jpg", "sheet-10.jpg"},
        {"IMG_0009.jpg", "IMG_10.jpg"},
        {"a.jpg", "B.jpg"},
        {"table 3.png", "table 3b.png"},
        {"9.jpg", "10.jpg"},
        {"x1y2.jpg", "x1y10.jpg"},
    };
    for (const auto& [a, b] : before) {
        SCOPED_TRACE(std::string(a) + " < " + b);
        EXPECT_TRUE(NameOrderLess(a, b));
        EXPECT_FALSE(NameOrderLess(b, a));
    }
    EXPECT_FALSE(NameOrderLess("same.jpg", "same.jpg"));
}

TEST_F(RoundPictures, AFolderGivesItsPicturesInNameOrder) {
    const std::filesystem::path photos = folder / "photos";
    std::filesystem::create_directories(photos / "folder.jpg");
    for (const char* name : {"IMG_10.jpg", "IMG_2.JPG", "IMG_1.png", "notes.txt", "scan.tiff"})
        std::ofstream(photos / name) << "x";
    const std::vector<std::string> expected = {
        (photos / "IMG_1.png").string(), (photos / "IMG_2.JPG").string(),
        (photos / "IMG_10.jpg").string(), (photos / "scan.tiff").string()};
    EXPECT_EQ(PicturesInFolder(photos.string()), expected);
    EXPECT_TRUE(PicturesInFolder((folder / "none").string()).empty());
}

TEST_F(RoundPictures, CodesThenNamesPlaceTheGamesAndUnsureOnesWait) {
    std::vector<RoundPicture> pictures = {
        {"p/10.jpg", ReadingOf(kWipeOut)},
        {"p/03.jpg", ReadingOf(kSampleGame, false, Label(3))},
        {"p/2.jpg", ReadingOf(kSampleGame, true)},
        {"p/04.jpg", NoSheet()},
        {"p/05.jpg", ReadingOf(kWipeOut, false, Label(2, "Spring Cup"))},
        {"p/06.jpg", ReadingOf(kWipeOut, false, Label(9))},
        {"p/07.jpg", ReadingOf(kWipeOut, false, Label(1))},
        {"p/08.jpg", ReadingOf(kWipeOut, false, Label(3))},
        {"p/1.jpg", ReadingOf(kWipeOut)},
    };
    std::vector<PicturePlace> plan = session.PlanPictures(pictures);
    ASSERT_EQ(plan.size(), pictures.size());
    struct Expected {
        int table;
        bool replaces;
        bool unsure;
        std::string message;
    };
    const std::vector<Expected> expected = {
        // Tables 2 and 4 are free once the codes have taken 3: 1.jpg and 2.jpg take them, and
        // 10.jpg, last by name, finds none.
        {0, false, false, "p/10.jpg: no table of round 1 is left without a game"},
        {3, false, false, ""},
        {4, false, true, ""},
        {0, false, false, "p/04.jpg: no scoresheet grid was found on the picture"},
        {0, false, false,
         "p/05.jpg: the sheet is for round 1, table 2 of \"Spring Cup\", not of this tournament"},
        {0, false, false,
         "p/06.jpg: the sheet is for round 1, table 9, which the tournament does not have"},
        {1, true, false, ""},
        {0, false, false,
         "p/08.jpg: the sheet is for round 1, table 3, as is p/03.jpg, which takes it"},
        {2, false, false, ""},
    };
    for (std::size_t k = 0; k < plan.size(); ++k) {
        SCOPED_TRACE(pictures[k].path);
        EXPECT_EQ(plan[k].table, expected[k].table);
        EXPECT_EQ(plan[k].Placed(), expected[k].table > 0);
        EXPECT_EQ(plan[k].replaces, expected[k].replaces);
        EXPECT_EQ(plan[k].unsure, expected[k].unsure);
        EXPECT_EQ(plan[k].message, expected[k].message);
    }
    EXPECT_EQ(PlacementSummary(plan), "9 pictures: 3 games stored, 1 to check, 5 placed nowhere");

    // The director keeps table 1's game.
    RoundSession::KeepStored(plan[6]);
    EXPECT_EQ(plan[6].message, "p/07.jpg: round 1, table 1 keeps the game it has");
    ASSERT_TRUE(session.PlacePictures(pictures, plan));
    EXPECT_EQ(StoredMoves(1), kShort);
    EXPECT_EQ(StoredMoves(2), kWipeOut);
    EXPECT_EQ(StoredMoves(3), kSampleGame);
    EXPECT_EQ(StoredMoves(4), "(none)");
    const auto three = session.Workbook()->Game(1, 3);
    EXPECT_EQ(three->black, "Ed Fox");
    EXPECT_EQ(three->white, "Flo Gale");
    EXPECT_EQ(three->cells[static_cast<std::size_t>(Square::FromName("F5")->Cell())], "01");

    // Table 4 waits, and is open: its pairing's names, the numbers read, its two questions.
    ASSERT_NE(session.Waiting(1, 4), nullptr);
    EXPECT_EQ(session.Entries()[static_cast<std::size_t>(session.Current())].table, 4);
    EXPECT_EQ(form.txtBlack().Text(), "Gus Hill");
    ASSERT_TRUE(form.Scan().Active());
    EXPECT_EQ(form.Scan().UnsureCells().size(), 2U);
    EXPECT_EQ(ReadSheet(form.Ref()), SheetFromMoves(kSampleGame));

    // Another table's sheet has no questions of its own; table 4's come back when it is opened.
    session.OpenEntry(1);
    EXPECT_FALSE(form.Scan().Active());
    session.OpenEntry(3);
    ASSERT_TRUE(form.Scan().Active());
    ASSERT_TRUE(session.Needs(1, 4).has_value());
    EXPECT_EQ(session.Needs(1, 4)->questions, 2U);
    EXPECT_FALSE(session.Needs(1, 3).has_value());
    // The director answers truly and moves on: the game is stored and waits no more.
    form.AnswerScan(*Square::FromName("H8"), 50);
    EXPECT_TRUE(form.Scan().Decoding().Sure());
    // Until then the table still waits, needing no more answers.
    ASSERT_TRUE(session.Needs(1, 4).has_value());
    EXPECT_EQ(session.Needs(1, 4)->questions, 0U);
    EXPECT_FALSE(session.Needs(1, 4)->slip);
    ASSERT_TRUE(session.StoreAndNext());
    EXPECT_EQ(StoredMoves(4), kSampleGame);
    EXPECT_EQ(session.Waiting(1, 4), nullptr);
    EXPECT_FALSE(session.Needs(1, 4).has_value());
}

TEST_F(RoundPictures, AStoredGameIsReplacedOnlyWhenTheDirectorSaysSo) {
    std::vector<RoundPicture> pictures = {{"p/1.jpg", ReadingOf(kWipeOut, false, Label(1))},
                                          {"p/2.jpg", ReadingOf(kSampleGame, true, Label(2))}};
    std::vector<PicturePlace> plan = session.PlanPictures(pictures);
    ASSERT_TRUE(plan[0].replaces);
    ASSERT_FALSE(plan[1].replaces);
    ASSERT_TRUE(session.PlacePictures(pictures, plan));
    EXPECT_EQ(StoredMoves(1), kWipeOut);
    ASSERT_NE(session.Waiting(1, 2), nullptr);

    // A table waiting for answers has a game too: a new photo for it asks first, and the
    // unlabelled ones pass over it.
    std::vector<RoundPicture> again = {{"q/2.jpg", ReadingOf(kWipeOut, false, Label(2))},
                                       {"q/a.jpg", ReadingOf(kWipeOut)}};
    plan = session.PlanPictures(again);
    EXPECT_TRUE(plan[0].replaces);
    EXPECT_EQ(plan[1].table, 3);
    ASSERT_TRUE(session.PlacePictures(again, plan));
    EXPECT_EQ(StoredMoves(2), kWipeOut);
    EXPECT_EQ(session.Waiting(1, 2), nullptr);
}

}  // namespace
}  // namespace velmo::test

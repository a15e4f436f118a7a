// A sheet read from a picture fills the window's sheet and asks about the cells it is not sure
// of; each answer decodes again. A picture that gives no sheet is named and changes nothing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "fake_platform.h"
#include "game_readings.h"
#include "sheets.h"
#include "window/form.h"

namespace velmo::test {
namespace {

// The macro has to be a string literal, as it is joined with "/scan/" by the compiler.
const std::string kPhotos = VELMO_TEST_DATA_DIR "/scan/";

struct ScanSheet : ::testing::Test {
    FakePlatform platform;
    Form form{platform};
    std::filesystem::path folder;
    // Counts the calls of onScanChanged. The handler is attached after Form_Load, so the count
    // starts at 0 with the form loaded.
    int scanChanges = 0;

    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("velmo-scan-form-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder / "models");
        // Set before the form loads. The messages below show that the cell model is looked for
        // under this folder, in models/cells.onnx, which is absent until InstallModel runs.
        platform.directory = folder.string();
        ASSERT_TRUE(form.Form_Load());
        form.onScanChanged = [this] { ++scanChanges; };
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    void InstallModel() {
        // copy_file without options fails when the target exists, so this can be called once in a
        // test.
        std::filesystem::copy_file(VELMO_MODEL_FILE, folder / "models" / "cells.onnx");
    }
};

TEST_F(ScanSheet, APictureThatGivesNoSheetIsNamedAndChangesNothing) {
    const SheetTexts before = ReadSheet(form.Ref());
    ASSERT_TRUE(form.ReadPicture(kPhotos + "sheet-01.jpg"));
    ASSERT_EQ(platform.messages.size(), 1U);
    EXPECT_EQ(platform.messages[0],
              "the cell model " + (folder / "models" / "cells.onnx").string() + " is missing");

    // The same form goes on once the model is in place, so a failed first attempt must not stick.
    InstallModel();
    ASSERT_TRUE(form.ReadPicture(kPhotos + "no-sheet.jpg"));
    ASSERT_EQ(platform.messages.size(), 2U);
    EXPECT_EQ(platform.messages[1],
              kPhotos + "no-sheet.jpg: no scoresheet grid was found on the picture");
    ASSERT_TRUE(form.ReadPicture(kPhotos + "none.jpg"));
    EXPECT_EQ(platform.messages[2],
              "cannot read " + kPhotos + "none.jpg: no such file or no permission");
    EXPECT_EQ(ReadSheet(form.Ref()), before);
    EXPECT_FALSE(form.Scan().Active());
    EXPECT_EQ(scanChanges, 0);
}

// The sample game as a network would read it, with 50 and 51 hard to tell apart.
scan::SheetReading AmbiguousReading() {
    scan::CellReadings readings = test::GameReadings(kSampleGame);
    // H8 holds 50 and H7 51; the network leans the wrong way on both.
    readings[63][50] = readings[55][51] = std::log(0.4);
    readings[63][51] = readings[55][50] = std::log(0.55);
    return test::ReadingWith(readings);
}

TEST_F(ScanSheet, TheSheetIsFilledAndEachAnswerDecodesAgain) {
    form.txtBlack().SetText("Urano Kento");
    // The reading is handed over ready made, so this test needs neither a picture nor the model.
    form.ScanState().Take(AmbiguousReading());
    ASSERT_TRUE(form.ShowScan());
    SheetTexts exchanged = SheetFromMoves(kSampleGame);
    // The sheet first shows what the network favours: 51 on H8 and 50 on H7.
    std::swap(exchanged[63], exchanged[55]);
    EXPECT_EQ(ReadSheet(form.Ref()), exchanged);
    EXPECT_EQ(form.txtBlack().Text(), "Urano Kento");
    EXPECT_EQ(form.Text1().Text(), "60: 43-21");
    const std::vector<int> unsure = form.Scan().UnsureCells();
    ASSERT_EQ(unsure.size(), 2U);
    const Square first = Square::OfCell(unsure[0]);
    EXPECT_TRUE(first.Name() == "H7" || first.Name() == "H8");
    // The likelier number comes first: 51 with 0.55, then 50 with 0.4.
    EXPECT_EQ(form.Scan().Question(*Square::FromName("H8")), "H8: 51 or 50?");
    EXPECT_EQ(form.Scan().Offered(*Square::FromName("H8")), (std::vector<int>{51, 50}));
    EXPECT_EQ(form.Scan().Crop(*Square::FromName("H8")).size(),
              cv::Size(scan::kWarpCell, scan::kWarpCell));

    // One answer settles both cells: with 50 fixed on H8, decoding again puts 51 on H7, and no
    // cell stays unsure.
    form.AnswerScan(*Square::FromName("H8"), 50);
    EXPECT_EQ(ReadSheet(form.Ref()), SheetFromMoves(kSampleGame));
    EXPECT_EQ(form.Text1().Text(), "60: 33-31");
    EXPECT_TRUE(form.Scan().UnsureCells().empty());
    // Showing the scan and answering it have made two calls together; the reset below adds the
    // third.
    EXPECT_EQ(scanChanges, 2);

    form.Reset_Click();
    EXPECT_FALSE(form.Scan().Active());
    EXPECT_TRUE(form.Scan().UnsureCells().empty());
    EXPECT_EQ(scanChanges, 3);
}

// The sample game written by a sure hand with one slip: the first two numbers exchanged, and D6
// cannot open a game, so no legal game comes near the sheet. Move 12's digits are unsure: 12 or
// 17.
constexpr int kUnsureMove = 12;

scan::SheetReading SlipReading() {
    scan::SheetReading reading;
    reading.grid.found = true;
    reading.warped = cv::Mat(8 * scan::kWarpCell, 8 * scan::kWarpCell, CV_8U, cv::Scalar(200));
    scan::CellReadings readings{};
    const double unlikely = std::log(1e-12);
    for (auto& cell : readings) {
        cell.fill(unlikely);
        cell[0] = 0.0;
    }
    const std::vector<Square> moves = SquaresOf(kSampleGame);
    for (std::size_t i = 0; i < moves.size(); ++i) {
        auto& cell = readings[static_cast<std::size_t>(moves[i].Cell())];
        cell.fill(unlikely);
        cell[i + 1] = 0.0;
    }
    std::swap(readings[static_cast<std::size_t>(moves[0].Cell())],
              readings[static_cast<std::size_t>(moves[1].Cell())]);
    auto& unsure = readings[static_cast<std::size_t>(moves[kUnsureMove - 1].Cell())];
    unsure[kUnsureMove] = std::log(0.6);
    unsure[17] = std::log(0.4);
    reading.readings = readings;
    reading.decoding = scan::Decode(readings);
    return reading;
}

TEST_F(ScanSheet, ASheetWithASlipShowsTheNumbersAsWrittenAndAsksAboutItsDigits) {
    const std::vector<Square> moves = SquaresOf(kSampleGame);
    const Square first = moves[0];
    const Square unsureCell = moves[kUnsureMove - 1];
    SheetTexts written = SheetFromMoves(kSampleGame);
    written[static_cast<std::size_t>(first.Cell())] = "02";
    written[static_cast<std::size_t>(moves[1].Cell())] = "01";

    form.ScanState().Take(SlipReading());
    ASSERT_TRUE(form.Scan().Slip());
    ASSERT_TRUE(form.ShowScan());
    EXPECT_EQ(ReadSheet(form.Ref()), written);
    // Verified as the same sheet typed would be.
    FakePlatform typedPlatform;
    typedPlatform.directory = folder.string();
    Form typed{typedPlatform};
    ASSERT_TRUE(typed.Form_Load());
    WriteSheet(typed.Ref(), written);
    typed.Verify_Click();
    EXPECT_EQ(form.Text1().Text(), typed.Text1().Text());
    EXPECT_EQ(ListEntries(form.Numeri()), ListEntries(typed.Numeri()));

    // The questions are about what the digits say, not about a game the sheet does not show.
    EXPECT_EQ(form.Scan().UnsureCells(), std::vector<int>{unsureCell.Cell()});
    EXPECT_EQ(form.Scan().Question(unsureCell), unsureCell.Name() + ": 12 or 17?");
    EXPECT_EQ(form.Scan().Offered(unsureCell), (std::vector<int>{12, 17}));

    form.AnswerScan(unsureCell, 17);
    written[static_cast<std::size_t>(unsureCell.Cell())] = "17";
    EXPECT_EQ(ReadSheet(form.Ref()), written);
    EXPECT_TRUE(form.Scan().UnsureCells().empty());

    // Answers that make the sheet a game again give the legal game.
    form.AnswerScan(unsureCell, kUnsureMove);
    form.AnswerScan(first, 1);
    EXPECT_FALSE(form.Scan().Slip());
    EXPECT_EQ(ReadSheet(form.Ref()), SheetFromMoves(kSampleGame));
    EXPECT_EQ(form.Text1().Text(), "60: 33-31");
}

// The committed photos, with the moves their sheets carry (from photos.tsv).
struct PhotoCase {
    const char* file;
    const char* moves;
    bool slip;
};

TEST_F(ScanSheet, APhotoFillsTheSheetWithItsGameOrWithWhatIsWritten) {
    const PhotoCase cases[] = {
        {"sheet-01.jpg",
         "F5D6C5F4E3C6D3F6E6B5C4F3D7C7B6E8A6E7C8A4B4E2D8B8F1D2G5C3B3C2E1G4F2H4G3H3A3A2F7D1C1B2B1F8"
         "G6H5H7B7A8A7G8G2H1G1H2A1H6G7A5",
         false},
        // A 60-move game whose sheet stops at 40: no legal game ends there.
        {"sheet-04.jpg",
         "F5D6C3D3C4F4F6F3E6E7F7C5B6B4A5B3B5C6E3A6E8A4D2E2C2F2G4G3G5H4C7D1B1D7G6H5H6C1E1F1", true},
    };
    InstallModel();
    for (const PhotoCase& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(form.ReadPicture(kPhotos + c.file));
        EXPECT_TRUE(platform.messages.empty());
        EXPECT_EQ(form.Scan().Slip(), c.slip);
        EXPECT_EQ(ReadSheet(form.Ref()), SheetFromMoves(c.moves));
        for (const int cell : form.Scan().UnsureCells()) {
            const Square square = Square::OfCell(cell);
            const std::vector<int> offered = form.Scan().Offered(square);
            ASSERT_FALSE(offered.empty());
            // The question starts with what the sheet shows.
            EXPECT_EQ(offered.front(),
                      static_cast<int>(form.Scan().Numbers()[static_cast<std::size_t>(cell)]));
        }
    }
    EXPECT_EQ(form.Text1().Text().substr(0, 3), "40:");
}

}  // namespace
}  // namespace velmo::test

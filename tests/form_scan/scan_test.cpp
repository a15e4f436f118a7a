// A sheet read from a picture fills the window's sheet and asks about the cells it is not sure
// of; each answer decodes again. A picture that gives no sheet is named and changes nothing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "fake_platform.h"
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
    scan::SheetReading reading;
    reading.grid.found = true;
    // A plain grey picture of 8 by 8 cells, there so that Crop has an area to cut from.
    reading.warped = cv::Mat(8 * scan::kWarpCell, 8 * scan::kWarpCell, CV_8U, cv::Scalar(200));
    scan::CellReadings readings{};
    // Each cell holds logarithms of probabilities: index 0 for empty, index n for number n. With
    // 0.95 on one entry and 0.05 / 60 on 60 others the sum is 1.
    for (auto& cell : readings) cell.fill(std::log(0.05 / 60));
    for (auto& cell : readings) cell[0] = std::log(0.95);
    const std::vector<Square> moves = SquaresOf(kSampleGame);
    for (std::size_t i = 0; i < moves.size(); ++i) {
        auto& cell = readings[static_cast<std::size_t>(moves[i].Cell())];
        // The empty entry gives up its 0.95 to the number. Move i counts from 0, so its number is
        // i + 1: the first move fills index 1.
        cell[0] = std::log(0.05 / 60);
        cell[i + 1] = std::log(0.95);
    }
    // H8 holds 50 and H7 51; the network leans the wrong way on both.
    readings[63][50] = readings[55][51] = std::log(0.4);
    // Cell 63 is H8 and 55 is H7. The exchanged pair weighs 0.55 * 0.55 = 0.3025 against 0.4 * 0.4
    // = 0.16 for the true one, so decoding picks the exchange.
    readings[63][51] = readings[55][50] = std::log(0.55);
    reading.readings = readings;
    reading.decoding = scan::Decode(readings);
    return reading;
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

}  // namespace
}  // namespace velmo::test

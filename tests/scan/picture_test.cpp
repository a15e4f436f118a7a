/*
 * Damaged and oversized files are put on disk and read back through LoadPicture and
 * CellModel::Load, chiefly to pin the exact wording of each error. A drawn sheet goes through
 * Encoded to become file bytes, is cut short if need be, and Write returns the path the loader is
 * given. The fixture's directory is made before each test and removed after it.
 */
#include "scan/picture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "drawn_sheet.h"
#include "scan/cell_model.h"

namespace velmo::scan {
namespace {

using drawn::DrawSheet;

class Files : public ::testing::Test {
protected:
    void SetUp() override {
        // Named after the running test, so tests of this fixture running at once in separate
        // processes do not delete each other's files.
        dir_ = std::filesystem::temp_directory_path() /
               ("velmo-scan-" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = (dir_ / name).string();
        // The unnamed stream closes at the end of this statement, so the bytes are on file before
        // a loader opens the path. Binary mode keeps line ends as given.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    std::filesystem::path dir_;
};

std::string Encoded(const cv::Mat& picture, const char* extension) {
    std::vector<std::uint8_t> bytes;
    cv::imencode(extension, picture, bytes);
    return {bytes.begin(), bytes.end()};
}

TEST_F(Files, BadPicturesAreNamedWithTheReason) {
    const std::string jpeg = Encoded(DrawSheet(30), ".jpg");
    const std::string png = Encoded(DrawSheet(30), ".png");
    struct Case {
        std::string name;
        std::string bytes;
        std::string reason;
    };
    // The JPEG loses half its bytes, the PNG only 20: its closing chunk of 12 and the last 8 of
    // the chunk before.
    const std::vector<Case> cases = {
        {"empty.jpg", "", "the file is empty"},
        {"cut.jpg", jpeg.substr(0, jpeg.size() / 2), "the picture is cut short"},
        {"cut.png", png.substr(0, png.size() - 20), "the picture is cut short"},
        {"text.jpg", "moves\tresult\nF5D6\t33-31\n", "it is no picture Velmo can read"},
    };
    for (const Case& c : cases) {
        const std::string path = Write(c.name, c.bytes);
        const Picture picture = LoadPicture(path);
        EXPECT_TRUE(picture.gray.empty());
        EXPECT_EQ(picture.error, "cannot read " + path + ": " + c.reason);
    }
    EXPECT_EQ(LoadPicture((dir_ / "none.jpg").string()).error,
              "cannot read " + (dir_ / "none.jpg").string() + ": no such file or no permission");
    // The same JPEG uncut loads at 12 cells of 30 pixels, 360 a side, so the failure above comes
    // from the cut.
    EXPECT_EQ(LoadPicture(Write("whole.jpg", jpeg)).gray.size(), cv::Size(360, 360));
}

TEST_F(Files, AHugePhotoIsReadScaledDown) {
    const cv::Mat huge(6000, 8000, CV_8U, cv::Scalar(128));
    const Picture picture = LoadPicture(Write("huge.jpg", Encoded(huge, ".jpg")));
    ASSERT_TRUE(picture.error.empty()) << picture.error;
    EXPECT_EQ(picture.gray.cols, kMaxPictureSide);
    // 8000 by 6000 is four to three, so the height must shrink with the width.
    EXPECT_EQ(picture.gray.rows, kMaxPictureSide * 3 / 4);
}

TEST_F(Files, AMissingOrDamagedModelIsNamed) {
    std::string error;
    const std::string missing = (dir_ / "cells.onnx").string();
    EXPECT_EQ(CellModel::Load(missing, error), nullptr);
    EXPECT_EQ(error, "the cell model " + missing + " is missing");
    // This file exists but holds one byte value 5000 times, so the message must differ from the
    // missing one, in the same error string.
    const std::string damaged = Write("damaged.onnx", std::string(5000, '\x07'));
    EXPECT_EQ(CellModel::Load(damaged, error), nullptr);
    EXPECT_EQ(error, "the cell model " + damaged + " is damaged or no ONNX network");
}

}  // namespace
}  // namespace velmo::scan

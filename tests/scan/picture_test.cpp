/*
 * Checks the grid finder, the picture loader and the cell model's loader on input made by the
 * tests. A drawn sheet is warped by a known transform, and the same transform carries the grid's
 * corners into the photo, so the finder is measured against computed positions. The file tests
 * write whole, cut or made-up bytes into a temporary directory and compare the full error text,
 * path included.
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

#include "scan/cell_model.h"
#include "scan/grid_finder.h"

namespace velmo::scan {
namespace {

// A printed sheet drawn apart from the photo generator: grid, letters, digits and the four
// starting discs, `unit` pixels a cell, the grid's top left at (2, 2) units.
cv::Mat DrawSheet(int unit) {
    cv::Mat sheet(12 * unit, 12 * unit, CV_8U, cv::Scalar(235));
    const int x0 = 2 * unit;
    for (int i = 0; i <= 8; ++i) {
        // The frame is thicker than the inner lines: at 60 pixels a cell, 60 / 16 = 3 against 60 /
        // 32 = 1. At 30 the inner width divides to 0, so both calls below raise it to at least 1.
        const int thick = i == 0 || i == 8 ? unit / 16 : unit / 32;
        cv::line(sheet, {x0 + i * unit, x0}, {x0 + i * unit, x0 + 8 * unit}, cv::Scalar(60),
                 std::max(1, thick));
        cv::line(sheet, {x0, x0 + i * unit}, {x0 + 8 * unit, x0 + i * unit}, cv::Scalar(60),
                 std::max(1, thick));
    }
    for (int i = 0; i < 8; ++i) {
        const std::string letter(1, static_cast<char>('A' + i));
        const std::string digit(1, static_cast<char>('1' + i));
        const double size = unit / 40.0;
        cv::putText(sheet, letter, {x0 + i * unit + unit / 3, x0 - unit / 4},
                    cv::FONT_HERSHEY_SIMPLEX, size, cv::Scalar(30), std::max(1, unit / 20));
        cv::putText(sheet, digit, {x0 - unit * 2 / 3, x0 + i * unit + unit * 2 / 3},
                    cv::FONT_HERSHEY_SIMPLEX, size, cv::Scalar(30), std::max(1, unit / 20));
    }
    const auto disc = [&](int row, int col, bool black) {
        // A point takes x first, so the column goes before the row.
        const cv::Point centre(x0 + col * unit + unit / 2, x0 + row * unit + unit / 2);
        cv::circle(sheet, centre, unit * 35 / 100, cv::Scalar(20),
                   black ? cv::FILLED : std::max(1, unit / 25));
    };
    disc(3, 3, false);
    disc(3, 4, true);
    disc(4, 3, true);
    disc(4, 4, false);
    return sheet;
}

// The corners follow the printed sheet, not the photo: after a half turn, corners[0] is at the
// lower right.
struct Photo {
    cv::Mat gray;
    std::array<cv::Point2f, 4> corners;  // A1's top left, H1's top right, H8, A8
};

// The sheet on a darker table, turned by `degrees` about its middle and by a slight tilt.
Photo Photograph(int unit, double degrees, double tilt) {
    const cv::Mat sheet = DrawSheet(unit);
    const float side = static_cast<float>(sheet.cols);
    const float g0 = 2.0F * unit;
    const float g1 = 10.0F * unit;
    const std::array<cv::Point2f, 4> from = {cv::Point2f(0, 0), cv::Point2f(side, 0),
                                             cv::Point2f(side, side), cv::Point2f(0, side)};
    // The photo is 1.5 sheets wide and high, with the sheet's middle at its own. An untilted
    // corner lies 0.707 sides from there and the photo's edge 0.75, so no turn cuts the sheet off.
    const cv::Point2f middle(side * 0.75F, side * 0.75F);
    std::array<cv::Point2f, 4> to{};
    const double angle = degrees * std::acos(-1.0) / 180.0;
    for (std::size_t i = 0; i < 4; ++i) {
        const cv::Point2f d = from[i] - cv::Point2f(side / 2, side / 2);
        // d.y / side runs from -0.5 at the sheet's top to 0.5 at its bottom, so a tilt of 0.1
        // scales the horizontal offsets by 0.95 and 1.05: an upright sheet becomes a trapezoid,
        // narrower at the top.
        const float stretch = 1.0F + static_cast<float>(tilt) * (d.y / side);
        to[i] =
            middle +
            cv::Point2f(static_cast<float>(d.x * std::cos(angle) - d.y * std::sin(angle)) * stretch,
                        static_cast<float>(d.x * std::sin(angle) + d.y * std::cos(angle)));
    }
    const cv::Mat transform = cv::getPerspectiveTransform(from.data(), to.data());
    Photo photo;
    // Filled before the warp, because BORDER_TRANSPARENT leaves the pixels outside the sheet as
    // they were; they stay the table's 90.
    photo.gray = cv::Mat(static_cast<int>(side * 1.5F), static_cast<int>(side * 1.5F), CV_8U,
                         cv::Scalar(90));
    cv::warpPerspective(sheet, photo.gray, transform, photo.gray.size(), cv::INTER_LINEAR,
                        cv::BORDER_TRANSPARENT);
    std::vector<cv::Point2f> grid = {{g0, g0}, {g1, g0}, {g1, g1}, {g0, g1}};
    std::vector<cv::Point2f> seen;
    cv::perspectiveTransform(grid, seen, transform);
    for (std::size_t i = 0; i < 4; ++i) photo.corners[i] = seen[i];
    return photo;
}

// The expected turns are clockwise quarter turns, rounded to the nearest and counted from 0 to 3:
// 172 degrees gives 2, -90 gives 3, and a skew of -11 gives 0.
TEST(GridFinder, FindsTheGridWhicheverWayUpItIs) {
    struct Case {
        double degrees;
        double tilt;
        int turns;
    };
    const std::vector<Case> cases = {{0, 0, 0},     {8, 0.1, 0},    {-11, -0.15, 0}, {90, 0, 1},
                                     {180, 0.1, 2}, {-90, 0.05, 3}, {172, 0, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        const Photo photo = Photograph(60, c.degrees, c.tilt);
        const GridFinding finding = FindGrid(photo.gray);
        ASSERT_TRUE(finding.found) << finding.error;
        EXPECT_EQ(finding.quarterTurns, c.turns);
        for (std::size_t i = 0; i < 4; ++i) {
            // 4 pixels are a fifteenth of a 60-pixel cell. On a turned sheet, corners listed in
            // the photo's order instead of the sheet's would miss by whole cells.
            EXPECT_LT(cv::norm(finding.corners[i] - photo.corners[i]), 4.0)
                << "corner " << i << " at " << finding.corners[i] << ", drawn at "
                << photo.corners[i];
        }
    }
}

TEST(GridFinder, SaysWhenThereIsNoSheet) {
    cv::Mat blank(600, 800, CV_8U, cv::Scalar(200));
    cv::rectangle(blank, {100, 100}, {500, 500}, cv::Scalar(20), 4);  // a frame without lines
    cv::Mat noise(600, 800, CV_8U);
    cv::randu(noise, 0, 255);
    // The tiny and the empty picture must come back as ordinary failures with a reason, not as an
    // exception.
    for (const cv::Mat& picture :
         {blank, noise, cv::Mat(20, 20, CV_8U, cv::Scalar(0)), cv::Mat()}) {
        const GridFinding finding = FindGrid(picture);
        EXPECT_FALSE(finding.found);
        EXPECT_FALSE(finding.error.empty());
    }
}

class Files : public ::testing::Test {
protected:
    void SetUp() override {
        // Named after the running test, so that different tests of this fixture run side by side
        // do not delete each other's files in TearDown.
        dir_ = std::filesystem::temp_directory_path() /
               ("velmo-scan-" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = (dir_ / name).string();
        // Binary mode keeps the bytes unchanged on platforms that translate line ends. The unnamed
        // stream closes at the end of this statement, so the file is written out before the path
        // is returned.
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
    // A PNG ends with a 12-byte IEND chunk, so losing 20 bytes also takes the checksum and the
    // tail of the chunk before it. text.jpg has a picture's extension but not a picture's
    // contents.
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
    EXPECT_EQ(LoadPicture(Write("whole.jpg", jpeg)).gray.size(), cv::Size(360, 360));
}

TEST_F(Files, AHugePhotoIsReadScaledDown) {
    const cv::Mat huge(6000, 8000, CV_8U, cv::Scalar(128));
    const Picture picture = LoadPicture(Write("huge.jpg", Encoded(huge, ".jpg")));
    ASSERT_TRUE(picture.error.empty()) << picture.error;
    EXPECT_EQ(picture.gray.cols, kMaxPictureSide);
    EXPECT_EQ(picture.gray.rows, kMaxPictureSide * 3 / 4);
}

TEST_F(Files, AMissingOrDamagedModelIsNamed) {
    std::string error;
    const std::string missing = (dir_ / "cells.onnx").string();
    EXPECT_EQ(CellModel::Load(missing, error), nullptr);
    EXPECT_EQ(error, "the cell model " + missing + " is missing");
    const std::string damaged = Write("damaged.onnx", std::string(5000, '\x07'));
    // `error` still holds the first message here, so the check below passes only if Load replaces
    // it.
    EXPECT_EQ(CellModel::Load(damaged, error), nullptr);
    EXPECT_EQ(error, "the cell model " + damaged + " is damaged or no ONNX network");
}

}  // namespace
}  // namespace velmo::scan

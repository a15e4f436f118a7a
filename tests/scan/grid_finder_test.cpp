#include "scan/grid_finder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "drawn_sheet.h"

namespace velmo::scan {
namespace {

using drawn::DrawSheet;
using drawn::Photo;
using drawn::Photograph;
using drawn::SheetLook;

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
    for (const cv::Mat& picture :
         {blank, noise, cv::Mat(20, 20, CV_8U, cv::Scalar(0)), cv::Mat()}) {
        const GridFinding finding = FindGrid(picture);
        EXPECT_FALSE(finding.found);
        EXPECT_FALSE(finding.error.empty());
    }
}

// The photo cut down to the grid with its labels and little more of the page, which then runs
// past the picture's edges.
void CropToTheGrid(Photo& photo, int unit) {
    const cv::Rect grid =
        cv::boundingRect(std::vector<cv::Point2f>(photo.corners.begin(), photo.corners.end()));
    const int reach = unit * 13 / 10;
    const cv::Rect shown(grid.x - reach, grid.y - reach, grid.width + 2 * reach,
                         grid.height + 2 * reach);
    photo.gray = photo.gray(shown).clone();
    for (cv::Point2f& corner : photo.corners) corner -= cv::Point2f(shown.tl());
}

// The corners found against the corners drawn, `near` pixels allowed.
void ExpectCorners(const GridFinding& finding, const Photo& photo, double near) {
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_LT(cv::norm(finding.corners[i] - photo.corners[i]), near)
            << "corner " << i << " at " << finding.corners[i] << ", drawn at " << photo.corners[i];
    }
}

// A pale printed grid under a soft focus and some grain: its lines barely part from the paper,
// and only the marks frame it.
Photo PaleSheetPhoto(double degrees, double tilt) {
    SheetLook look;
    look.lines = 222;
    look.marks = true;
    Photo photo = Photograph(DrawSheet(60, look), 60, degrees, tilt);
    cv::GaussianBlur(photo.gray, photo.gray, cv::Size(), 1.6);
    cv::Mat grain(photo.gray.size(), CV_8U);
    cv::theRNG().state = 18;
    cv::randn(grain, 0, 6);
    cv::add(photo.gray, grain, photo.gray);
    return photo;
}

TEST(GridFinder, MarksFrameAGridPrintedPale) {
    struct Case {
        double degrees;
        double tilt;
        int turns;
    };
    const std::vector<Case> cases = {{0, 0, 0},     {9, 0.12, 0}, {-6, -0.1, 0},
                                     {93, 0.05, 1}, {185, 0, 2},  {-88, 0.1, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        const Photo photo = PaleSheetPhoto(c.degrees, c.tilt);
        const GridFinding finding = FindGrid(photo.gray);
        ASSERT_TRUE(finding.found) << finding.error;
        EXPECT_EQ(finding.quarterTurns, c.turns);
        ExpectCorners(finding, photo, 4.0);
    }
}

TEST(GridFinder, ThreeMarksStandInForOneOutOfSight) {
    // A thumb over each corner in turn, hiding its mark but not the grid.
    for (int hidden = 0; hidden < 4; ++hidden) {
        SCOPED_TRACE(hidden);
        Photo photo = PaleSheetPhoto(5, 0.05);
        const cv::Point2f corner = photo.corners[static_cast<std::size_t>(hidden)];
        const cv::Point2f centre =
            (photo.corners[0] + photo.corners[1] + photo.corners[2] + photo.corners[3]) / 4.0F;
        const cv::Point2f outward =
            (corner - centre) / static_cast<float>(cv::norm(corner - centre));
        cv::circle(photo.gray, corner + outward * 95.0F, 55, cv::Scalar(90), cv::FILLED);
        const GridFinding finding = FindGrid(photo.gray);
        ASSERT_TRUE(finding.found) << finding.error;
        EXPECT_EQ(finding.quarterTurns, 0);
        // A tenth of a cell: the cells are cut an eighth of a cell inside the lines.
        ExpectCorners(finding, photo, 6.0);
    }
}

TEST(GridFinder, DarkSquaresBesideTheSheetAreNoMarks) {
    Photo photo = PaleSheetPhoto(-4, 0.0);
    // Stickers on the table, the size of the marks and larger, near the sheet's corners.
    for (const cv::Point at : {cv::Point(30, 30), cv::Point(1040, 60), cv::Point(60, 1010)})
        cv::rectangle(photo.gray, at - cv::Point(22, 22), at + cv::Point(22, 22), cv::Scalar(10),
                      cv::FILLED);
    const GridFinding finding = FindGrid(photo.gray);
    ASSERT_TRUE(finding.found) << finding.error;
    ExpectCorners(finding, photo, 4.0);
}

// Every cell but the four in the middle written full with a bold number, strokes crossing the
// lines here and there.
cv::Mat FilledSheet(int unit, const SheetLook& look) {
    cv::Mat sheet = DrawSheet(unit, look);
    int n = 1;
    for (int row = 0; row < 8; ++row) {
        for (int col = 0; col < 8; ++col) {
            if ((row == 3 || row == 4) && (col == 3 || col == 4)) continue;
            const cv::Point at((2 + col) * unit + unit / 6, (2 + row) * unit + unit * 2 / 3);
            cv::putText(sheet, std::to_string(n++), at, cv::FONT_HERSHEY_DUPLEX, unit / 60.0,
                        cv::Scalar(25), std::max(2, unit / 20));
        }
    }
    return sheet;
}

TEST(GridFinder, GapsInTheLinesLeaveTheGridFound) {
    // The ink skipped where a row of cells meets the lines, the outer one among them: the
    // grid's outline runs in through the gaps along the row, no longer four-cornered.
    struct Case {
        bool rightSide;
        double degrees;
    };
    for (const Case& c : std::vector<Case>{{true, 6.0}, {false, -8.0}, {true, 93.0}}) {
        SCOPED_TRACE(c.degrees);
        cv::Mat sheet = FilledSheet(60, {});
        for (int i = 0; i < 5; ++i) {
            const int x = 120 + 60 * (c.rightSide ? 8 - i : i);
            cv::rectangle(sheet, {x - 6, 370}, {x + 6, 382}, cv::Scalar(235), cv::FILLED);
        }
        const Photo photo = Photograph(sheet, 60, c.degrees, 0.05);
        const GridFinding finding = FindGrid(photo.gray);
        ASSERT_TRUE(finding.found) << finding.error;
        ExpectCorners(finding, photo, 4.0);
    }
}

TEST(GridFinder, LinesBrokenAtEveryCrossingAreFoundInsideThePage) {
    // Every crossing left unprinted: no outline in the ink is the grid's, only the page's, and
    // the grid is where nine evenly spaced lines run inside it each way.
    cv::Mat sheet = FilledSheet(60, {});
    for (int i = 0; i <= 8; ++i)
        for (int j = 0; j <= 8; ++j) {
            const cv::Point crossing(120 + 60 * i, 120 + 60 * j);
            cv::rectangle(sheet, crossing - cv::Point(5, 5), crossing + cv::Point(5, 5),
                          cv::Scalar(235), cv::FILLED);
        }
    for (const double degrees : {-5.0, 184.0}) {
        SCOPED_TRACE(degrees);
        const Photo photo = Photograph(sheet, 60, degrees, 0.05);
        const GridFinding finding = FindGrid(photo.gray);
        ASSERT_TRUE(finding.found) << finding.error;
        ExpectCorners(finding, photo, 4.0);
    }
}

TEST(GridFinder, FollowsTheLinesOfACurledPage) {
    // The page bends under the camera: the lines run in slow waves, and the corners are where
    // the bent outer lines meet, not where a flat grid would put them. The last bow takes the
    // middle of each line over a quarter of a cell off the straight line through its ends.
    struct Case {
        bool across;
        double amplitude;
        double length;
        double phase;
    };
    const std::vector<Case> cases = {
        {true, 7.0, 700.0, 0.8}, {false, 7.0, 700.0, 0.8}, {false, 20.0, 1000.0, -2.4}};
    for (const Case& c : cases) {
        const bool across = c.across;
        SCOPED_TRACE(c.amplitude);
        SCOPED_TRACE(across);
        Photo photo = Photograph(FilledSheet(60, {}), 60, 4, 0.05);
        const auto shift = [&](double along) {
            return c.amplitude * std::sin(c.phase + 2.0 * std::acos(-1.0) * along / c.length);
        };
        cv::Mat mapX(photo.gray.size(), CV_32F);
        cv::Mat mapY(photo.gray.size(), CV_32F);
        for (int y = 0; y < photo.gray.rows; ++y) {
            for (int x = 0; x < photo.gray.cols; ++x) {
                mapX.at<float>(y, x) = static_cast<float>(x + (across ? shift(y) : 0.0));
                mapY.at<float>(y, x) = static_cast<float>(y + (across ? 0.0 : shift(x)));
            }
        }
        cv::Mat curled;
        cv::remap(photo.gray, curled, mapX, mapY, cv::INTER_LINEAR, cv::BORDER_REPLICATE);
        photo.gray = curled;
        // What was drawn at p shows where the map pulls from it: about p less the shift.
        for (cv::Point2f& corner : photo.corners) {
            if (across)
                corner.x -= static_cast<float>(shift(corner.y));
            else
                corner.y -= static_cast<float>(shift(corner.x));
        }
        const GridFinding finding = FindGrid(photo.gray);
        ASSERT_TRUE(finding.found) << finding.error;
        EXPECT_EQ(finding.quarterTurns, 0);
        ExpectCorners(finding, photo, 4.0);
    }
}

TEST(GridFinder, FindsAGridWhoseOutlineAScribbleBends) {
    // A result scribbled across a corner of the grid, out past its labels, bends the grid's
    // outline to five corners or more, and the page runs past the picture's edges, so no
    // outline is the page's to look inside: only the long straight lines show the grid.
    constexpr int kUnit = 60;
    cv::Mat sheet = FilledSheet(kUnit, {});
    const std::vector<cv::Point> scribble = {{560, 470}, {640, 560}, {590, 590}, {700, 700}};
    cv::polylines(sheet, scribble, false, cv::Scalar(30), 4, cv::LINE_AA);
    for (const double degrees : {7.0, -5.0, 96.0}) {
        SCOPED_TRACE(degrees);
        Photo photo = Photograph(sheet, kUnit, degrees, 0.05);
        CropToTheGrid(photo, kUnit);
        const GridFinding finding = FindGrid(photo.gray);
        ASSERT_TRUE(finding.found) << finding.error;
        EXPECT_EQ(finding.quarterTurns, degrees > 45.0 ? 1 : 0);
        ExpectCorners(finding, photo, 4.0);
    }
}

TEST(GridFinder, FindsGrainyHairlinesOnALargePhoto) {
    // A large, grainy photo of a sheet ruled in hairlines, a pixel wide and pale, broken at the
    // crossings, on a page running past the picture: no outline leads to the grid, and the
    // grain breaks the hairlines up where they are smoothed across no wider than a thin line.
    // Smoothed wider across, they last along their length again.
    constexpr int kUnit = 160;
    SheetLook look;
    look.lines = 235;  // ruled below as hairlines instead
    cv::Mat sheet = FilledSheet(kUnit, look);
    for (int i = 0; i <= 8; ++i) {
        const int at = 2 * kUnit + i * kUnit;
        cv::line(sheet, {at, 2 * kUnit}, {at, 10 * kUnit}, cv::Scalar(205), 1);
        cv::line(sheet, {2 * kUnit, at}, {10 * kUnit, at}, cv::Scalar(205), 1);
    }
    for (int i = 0; i <= 8; ++i)
        for (int j = 0; j <= 8; ++j) {
            const cv::Point crossing((2 + i) * kUnit, (2 + j) * kUnit);
            cv::rectangle(sheet, crossing - cv::Point(8, 8), crossing + cv::Point(8, 8),
                          cv::Scalar(235), cv::FILLED);
        }
    for (const double degrees : {7.0, -5.0, 96.0}) {
        SCOPED_TRACE(degrees);
        Photo photo = Photograph(sheet, kUnit, degrees, 0.05);
        CropToTheGrid(photo, kUnit);
        cv::Mat grain(photo.gray.size(), CV_8U);
        cv::theRNG().state = 18;
        cv::randn(grain, 0, 8);
        cv::add(photo.gray, grain, photo.gray);
        const GridFinding finding = FindGrid(photo.gray);
        ASSERT_TRUE(finding.found) << finding.error;
        EXPECT_EQ(finding.quarterTurns, degrees > 45.0 ? 1 : 0);
        ExpectCorners(finding, photo, kUnit / 15.0);
    }
}

TEST(GridFinder, FindsAPaleGridUnderHeavyGrain) {
    // A pale grid of thin lines, soft focus and heavy grain: in the warp the grain outshines the
    // lines until it is smoothed away; the bold digits beside them stand out either way.
    SheetLook look;
    look.lines = 175;
    for (const double degrees : {6.0, -9.0, 95.0}) {
        SCOPED_TRACE(degrees);
        Photo photo = Photograph(FilledSheet(48, look), 48, degrees, 0.05);
        cv::GaussianBlur(photo.gray, photo.gray, cv::Size(), 1.0);
        cv::Mat grain(photo.gray.size(), CV_16S);
        cv::theRNG().state = 7;
        cv::randn(grain, 0, 17);
        cv::Mat grainy;
        cv::add(photo.gray, grain, grainy, cv::noArray(), CV_16S);
        grainy.convertTo(photo.gray, CV_8U);
        const GridFinding finding = FindGrid(photo.gray);
        ASSERT_TRUE(finding.found) << finding.error;
        EXPECT_EQ(finding.quarterTurns, degrees > 45.0 ? 1 : 0);
        ExpectCorners(finding, photo, 4.0);
    }
}

TEST(GridFinder, TheDiscsOverruleLabelsOutweighedBelowTheGrid) {
    // A line written bold just under the grid outweighs the letters above it: the ink alone
    // would put the labels left and below, a quarter turn off, where the starting discs read
    // the wrong way round. The discs allow only the upright turn or a half turn, and of those the
    // labels still choose; discs printed pale still do, once no grid reads the first way.
    constexpr int kUnit = 60;
    for (const int discs : {20, 205}) {
        SCOPED_TRACE(discs);
        cv::Mat sheet = DrawSheet(kUnit);
        for (const cv::Point cell : {cv::Point(4, 3), cv::Point(3, 4)})
            cv::circle(sheet, (cell + cv::Point(2, 2)) * kUnit + cv::Point(kUnit / 2, kUnit / 2),
                       kUnit * 35 / 100, cv::Scalar(discs), cv::FILLED);
        cv::putText(sheet, "Ramirez 40-24 Takahashi", {2 * kUnit, 10 * kUnit + kUnit * 2 / 5},
                    cv::FONT_HERSHEY_SIMPLEX, 1.0, cv::Scalar(30), 4);
        for (const double degrees : {4.0, 93.0, 182.0}) {
            SCOPED_TRACE(degrees);
            const Photo photo = Photograph(sheet, kUnit, degrees, 0.05);
            const GridFinding finding = FindGrid(photo.gray);
            ASSERT_TRUE(finding.found) << finding.error;
            EXPECT_EQ(finding.quarterTurns, static_cast<int>(std::lround(degrees / 90.0)) % 4);
            ExpectCorners(finding, photo, 4.0);
        }
    }
}

TEST(GridFinder, TheLabelsAndDiscsVouchForAnOutlineWithoutInnerLines) {
    // A grid ruled dark round its edge and all but invisibly inside: no line inside it can be
    // followed, but the outline is four-cornered, with the letters and digits beside it and the
    // starting discs in its middle four cells.
    constexpr int kUnit = 60;
    SheetLook look;
    look.lines = 230;
    cv::Mat sheet = FilledSheet(kUnit, look);
    cv::rectangle(sheet, {2 * kUnit, 2 * kUnit}, {10 * kUnit, 10 * kUnit}, cv::Scalar(60),
                  kUnit / 16);
    for (const double degrees : {5.0, -8.0, 97.0}) {
        SCOPED_TRACE(degrees);
        const Photo photo = Photograph(sheet, kUnit, degrees, 0.05);
        const GridFinding finding = FindGrid(photo.gray);
        ASSERT_TRUE(finding.found) << finding.error;
        EXPECT_EQ(finding.quarterTurns, degrees > 45.0 ? 1 : 0);
        ExpectCorners(finding, photo, 6.0);
    }
}

}  // namespace
}  // namespace velmo::scan

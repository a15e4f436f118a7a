/*
 * A sheet's label is followed from text to code modules, onto a drawn sheet, through a simulated
 * photo and back to an equal label. The text form is also tested alone, with texts that must be
 * refused, and so are pictures without a code and a text too long to encode.
 */
#include "scan/sheet_code.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "drawn_sheet.h"
#include "scan/grid_finder.h"

namespace velmo::scan {
namespace {

TEST(SheetCode, TextNamesRoundTableAndTournament) {
    // The odd names test where the numbers end and the name begins: one is empty, one has two
    // spaces in a row and letters beyond ASCII, one is itself digits.
    const std::vector<SheetLabel> labels = {
        {"Paris Open", 3, 12}, {"", 1, 1}, {"Ålesund  2025 – B group", 15, 240}, {"9 9", 2, 7}};
    for (const SheetLabel& label : labels) {
        SCOPED_TRACE(label.tournament);
        // An empty optional never equals a label, so a failed parse fails here too.
        EXPECT_EQ(ParseSheetCode(SheetCodeText(label)), label);
    }
    EXPECT_EQ(SheetCodeText({"Paris Open", 3, 12}), "VELMO 3 12 Paris Open");
}

TEST(SheetCode, OtherCodesNameNoSheet) {
    // "VELMO 3 12" is refused though an empty tournament must survive the round trip above, so the
    // text for an empty name cannot be just the two numbers.
    for (const std::string text :
         {"", "https://example.org/", "VELMO", "VELMO 3", "VELMO 3 12", "VELMO x 12 Paris",
          "VELMO 0 12 Paris", "VELMO 3 -1 Paris", "VELMO 99999 1 Paris", "velmo 3 12 Paris"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(ParseSheetCode(text).has_value());
    }
}

// The code's modules drawn on a sheet, `module` pixels each, a quiet zone of four.
void DrawCode(cv::Mat& sheet, const cv::Mat& modules, cv::Point at, int module) {
    // Eight extra modules a side make the four on either edge. This paper must go down first, or
    // it would cover the modules.
    cv::rectangle(sheet, at,
                  at + cv::Point((modules.cols + 8) * module, (modules.rows + 8) * module),
                  cv::Scalar(235), cv::FILLED);
    // cv::rectangle fills both corner points, hence the less one: at 3 pixels a module, the first
    // covers offsets 12 to 14 and the next starts at 15.
    for (int y = 0; y < modules.rows; ++y)
        for (int x = 0; x < modules.cols; ++x)
            if (modules.at<std::uint8_t>(y, x) != 0)
                cv::rectangle(sheet, at + cv::Point((x + 4) * module, (y + 4) * module),
                              at + cv::Point((x + 5) * module - 1, (y + 5) * module - 1),
                              cv::Scalar(15), cv::FILLED);
}

TEST(SheetCode, APhotographedSheetNamesItsGame) {
    const SheetLabel label{"Ålesund Open – B", 4, 17};
    const cv::Mat modules = SheetCodeModules(SheetCodeText(label));
    ASSERT_FALSE(modules.empty());
    const int unit = 60;
    drawn::SheetLook look;
    look.marks = true;
    // The code right of the grid, between the marks.
    cv::Mat sheet = drawn::DrawSheet(unit, look);
    // The code's paper starts at x 610, ten pixels right of the grid's edge at 600, and at y 240,
    // below the upper mark, which ends at 78.
    DrawCode(sheet, modules, {10 * unit + unit / 6, 4 * unit}, 3);
    for (const double degrees : {0.0, 7.0, 180.0}) {
        SCOPED_TRACE(degrees);
        const drawn::Photo photo = drawn::Photograph(sheet, unit, degrees, 0.05);
        EXPECT_EQ(FindSheetLabel(photo.gray), label);
    }
}

TEST(SheetCode, NoCodeNoLabel) {
    const drawn::Photo photo = drawn::Photograph(60, 4, 0.0);
    EXPECT_FALSE(FindSheetLabel(photo.gray).has_value());
    EXPECT_FALSE(FindSheetLabel(cv::Mat()).has_value());
    EXPECT_FALSE(FindSheetLabel(cv::Mat(5, 5, CV_8U, cv::Scalar(0))).has_value());
}

TEST(SheetCode, ATextTooLongForACodeGivesNone) {
    EXPECT_TRUE(SheetCodeModules(std::string(8000, 'x')).empty());
    EXPECT_EQ(SheetCodeModules("VELMO 1 1 A").cols, SheetCodeModules("VELMO 1 1 A").rows);
}

}  // namespace
}  // namespace velmo::scan

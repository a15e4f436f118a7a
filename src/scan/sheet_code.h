#pragma once

#include <opencv2/core.hpp>
#include <optional>
#include <string>

namespace velmo::scan {

// What a printed sheet's code names: the tournament, the round and the table the sheet is for.
struct SheetLabel {
    std::string tournament;
    int round = 0;
    int table = 0;
    friend bool operator==(const SheetLabel&, const SheetLabel&) = default;
};

// The text a sheet's code carries: "VELMO 3 12 Paris Open" (round, table, the tournament's
// name as it is, spaces and all).
std::string SheetCodeText(const SheetLabel& label);

// The label of a code's text; nothing for a text that is no sheet's (another program's code).
std::optional<SheetLabel> ParseSheetCode(const std::string& text);

// The code's modules, one byte each (1 dark, 0 light), square, without the quiet zone around
// it; empty when the text is too long for a code.
cv::Mat SheetCodeModules(const std::string& text);

// The label of the sheet code on a picture in grey; nothing when none is seen or read.
std::optional<SheetLabel> FindSheetLabel(const cv::Mat& gray);

}  // namespace velmo::scan

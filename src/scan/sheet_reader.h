#pragma once

#include <array>
#include <opencv2/core.hpp>
#include <optional>
#include <string>
#include <vector>

#include "rules/square.h"
#include "scan/cell_model.h"
#include "scan/cell_readings.h"
#include "scan/decoder.h"
#include "scan/grid_finder.h"
#include "scan/sheet_code.h"

namespace velmo::scan {

// A director's answer to a question: the number the cell holds (0 for an empty cell).
struct Answer {
    Square square;
    int value = 0;
};

// Milliseconds each step took.
struct ReadTimings {
    double load = 0.0;
    double grid = 0.0;
    double network = 0.0;
    double decode = 0.0;
    // Looking for the printed sheet's code.
    double code = 0.0;
    double Total() const { return load + grid + network + decode + code; }
};

struct SheetReading {
    // Why nothing was read, in words; empty when the sheet was read.
    std::string error;
    GridFinding grid;
    // The tournament, round and table the printed sheet's code names, when it has one.
    std::optional<SheetLabel> label;
    // The grid warped upright, 8 x kWarpCell pixels a side: where a question's crop comes from.
    cv::Mat warped;
    // What the network read, before any answer.
    CellReadings readings{};
    Decoding decoding;
    ReadTimings timings;
    bool Read() const { return error.empty(); }
};

// Reads a sheet from a picture in grey: the grid, its cells through the network, the decoder
// with the answers given so far.
SheetReading ReadSheet(const cv::Mat& gray, CellModel& model, const std::vector<Answer>& answers,
                       const DecodeOptions& options = {});

// The same from a picture file.
SheetReading ReadSheetFile(const std::string& path, CellModel& model,
                           const std::vector<Answer>& answers, const DecodeOptions& options = {});

// Decodes the network's readings again with the answers: no picture is read twice.
Decoding DecodeWithAnswers(const CellReadings& readings, const std::vector<Answer>& answers,
                           const DecodeOptions& options = {});

// The network's readings with the director's answers in force.
CellReadings WithAnswers(const CellReadings& readings, const std::vector<Answer>& answers);

// What a cell holds going by its own reading alone: each value's share of the cell's probability,
// likeliest first, those under a thousandth left out (the likeliest is always there).
std::vector<ValueShare> CellShares(const CellReadings& readings, Square square);

// The cells whose likeliest value takes less than `askBelow` of their own probability, least
// sure first. These are the questions of a sheet that holds a slip: no legal game vouches for
// its numbers, so only the digits can say what was written.
std::vector<Square> UnsureAsWritten(const CellReadings& readings, double askBelow);

// What a decoded sheet shows and asks, wherever it is shown: the numbers, each cell's chosen
// value with its share and readings (likeliest first), and the cells to ask about, least sure
// first. A sheet with a slip has no legal game to show: it shows the numbers as written (each
// cell's likeliest reading, what the repair search starts from) and asks only where a cell's
// own reading is unsure. A game the paper does not show would hide the slip.
struct SheetView {
    SheetNumbers numbers{};
    std::array<CellVerdict, 64> cells{};
    std::vector<Square> ask;
};
// `answered` is the network's readings with the answers the decoding was made with.
SheetView ViewOf(const Decoding& decoding, const CellReadings& answered);

// The crop of one cell from the warped grid, as a question shows it.
cv::Mat CellCrop(const cv::Mat& warped, Square square);

}  // namespace velmo::scan

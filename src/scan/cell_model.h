#pragma once

#include <memory>
#include <opencv2/core.hpp>
#include <string>
#include <vector>

#include "scan/cell_readings.h"

namespace velmo::scan {

// The 60 cells a sheet's numbers are written in, cut from the warped grid as the network was
// trained on them: each cell's middle without an eighth of its side all round, 32 x 32, ink 1
// and paper 0. A blob of 60 x 1 x 32 x 32, A1 to H8 in reading order, the centre left out.
cv::Mat CellBlob(const cv::Mat& warpedGrid);

// The same window moved by `shift` warped pixels, for the given cells only (row k shows cells[k]).
cv::Mat CellBlob(const cv::Mat& warpedGrid, const std::vector<int>& cells, cv::Point shift);

// The cell network, an ONNX file run by OpenCV's dnn module.
class CellModel {
public:
    // Nothing when the file is missing or no network of the right shape; `error` then says why.
    static std::unique_ptr<CellModel> Load(const std::string& path, std::string& error);

    // The log-probabilities of every value of every cell of the sheet (the centre cells
    // uniform), clamped at the floor.
    CellReadings Read(const cv::Mat& blob);

    // The readings of a warped grid. A cell the network is not all but certain of is read again
    // through windows moved a little each way, and the readings are averaged: one window's view
    // of a digit near its edge is overconfident, and the decoder needs honest probabilities.
    CellReadings ReadGrid(const cv::Mat& warpedGrid);

    ~CellModel();
    CellModel(const CellModel&) = delete;
    CellModel& operator=(const CellModel&) = delete;

private:
    struct Net;
    // Each blob row's log-probabilities, 61 a row.
    cv::Mat Run(const cv::Mat& blob);
    explicit CellModel(std::unique_ptr<Net> net);
    std::unique_ptr<Net> net_;
};

// The cell index of a row of the blob.
int BlobCell(int row);

}  // namespace velmo::scan

/*
 * Cuts cells out of a warped grid, runs them through an ONNX network and files the output as
 * log-probabilities by cell index. ReadGrid drives the path: CellBlob makes the crops, Read runs
 * them and clamps the result, and doubtful cells go through CellBlob and Run again with moved
 * windows. Blob rows and cell indices differ because the centre is left out, and kBlobCells
 * translates between them. Run sets the input and then runs the one network a model owns, so calls
 * on the same model must not overlap.
 */
#include "scan/cell_model.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <opencv2/dnn.hpp>
#include <opencv2/imgproc.hpp>
#include <vector>

#include "rules/square.h"
#include "scan/grid_finder.h"

namespace velmo::scan {

namespace {

constexpr int kCropMargin = kWarpCell / 8;
constexpr int kInput = 32;
constexpr int kCells = 60;

// Cell index of each row of the blob.
std::array<int, kCells> BlobCells() {
    // Leaving out cells 27, 28, 35 and 36 fills the 60 places exactly: cell 29 lands in row 27,
    // cell 37 in row 33 and cell 63 in row 59.
    std::array<int, kCells> cells{};
    std::size_t row = 0;
    for (int cell = 0; cell < 64; ++cell) {
        if (!IsCentre(Square::OfCell(cell))) cells[row++] = cell;
    }
    return cells;
}

const std::array<int, kCells> kBlobCells = BlobCells();

// A cell read at this share or more is not read again: a second look costs a network pass and
// only half of the cells fall under it. The moved windows stay inside the cell's margin, so no
// grid line comes into view (training moved its crops as far).
constexpr double kSureShare = 0.9999;
constexpr int kShift = 2;

}  // namespace

int BlobCell(int row) { return kBlobCells[static_cast<std::size_t>(row)]; }

struct CellModel::Net {
    cv::dnn::Net net;
};

CellModel::CellModel(std::unique_ptr<Net> net) : net_(std::move(net)) {}
// Defined here, where Net is complete, because unique_ptr needs the full type to delete it.
CellModel::~CellModel() = default;

cv::Mat CellBlob(const cv::Mat& warpedGrid) {
    return CellBlob(warpedGrid, std::vector<int>(kBlobCells.begin(), kBlobCells.end()), {});
}

cv::Mat CellBlob(const cv::Mat& warpedGrid, const std::vector<int>& cells, cv::Point shift) {
    const std::array<int, 4> shape = {static_cast<int>(cells.size()), 1, kInput, kInput};
    cv::Mat blob(4, shape.data(), CV_32F);
    for (int row = 0; row < static_cast<int>(cells.size()); ++row) {
        const int cell = cells[static_cast<std::size_t>(row)];
        // A shift larger than the margin would push the windows of the outermost cells off the
        // picture, and OpenCV would throw.
        const cv::Rect crop(cell % 8 * kWarpCell + kCropMargin + shift.x,
                            cell / 8 * kWarpCell + kCropMargin + shift.y,
                            kWarpCell - 2 * kCropMargin, kWarpCell - 2 * kCropMargin);
        cv::Mat small;
        cv::resize(warpedGrid(crop), small, cv::Size(kInput, kInput), 0, 0, cv::INTER_AREA);
        // A view of this row's memory in the blob. convertTo fills it in place only while size and
        // type match, so the warped grid must have one channel; otherwise a new matrix would be
        // allocated and the row left unset.
        cv::Mat plane(kInput, kInput, CV_32F, blob.ptr<float>(row));
        small.convertTo(plane, CV_32F, -1.0 / 255.0, 1.0);
    }
    return blob;
}

std::unique_ptr<CellModel> CellModel::Load(const std::string& path, std::string& error) {
    std::error_code code;
    // With the error code passed in, a failing file system query counts as a missing file instead
    // of throwing.
    if (!std::filesystem::is_regular_file(path, code)) {
        error = "the cell model " + path + " is missing";
        return nullptr;
    }
    try {
        auto net = std::make_unique<Net>();
        net->net = cv::dnn::readNetFromONNX(path);
        if (net->net.empty()) {
            error = "the cell model " + path + " holds no network";
            return nullptr;
        }
        net->net.setPreferableBackend(cv::dnn::DNN_BACKEND_OPENCV);
        net->net.setPreferableTarget(cv::dnn::DNN_TARGET_CPU);
        // One trial cell proves the shapes before any sheet depends on them.
        const std::array<int, 4> shape = {1, 1, kInput, kInput};
        net->net.setInput(cv::Mat(4, shape.data(), CV_32F, cv::Scalar(0.0F)));
        const cv::Mat out = net->net.forward();
        if (out.total() != static_cast<std::size_t>(kCellValues)) {
            error = "the cell model " + path + " does not give the 61 values of a cell";
            return nullptr;
        }
        return std::unique_ptr<CellModel>(new CellModel(std::move(net)));
    } catch (const cv::Exception&) {
        error = "the cell model " + path + " is damaged or no ONNX network";
        return nullptr;
    }
}

cv::Mat CellModel::Run(const cv::Mat& blob) {
    net_->net.setInput(blob);
    const cv::Mat out = net_->net.forward();
    // 60 cells give 3660 values, hence 60 rows of 61. The clone detaches the result from the
    // network's own output memory, which a later pass may reuse.
    return out.reshape(1, static_cast<int>(out.total() / kCellValues)).clone();
}

CellReadings CellModel::Read(const cv::Mat& blob) {
    CellReadings readings = UniformReadings();
    const cv::Mat rows = Run(blob);
    for (int row = 0; row < rows.rows && row < kCells; ++row) {
        auto& cell = readings[static_cast<std::size_t>(BlobCell(row))];
        for (int value = 0; value < kCellValues; ++value)
            cell[static_cast<std::size_t>(value)] = rows.at<float>(row, value);
    }
    ClampReadings(readings);
    return readings;
}

CellReadings CellModel::ReadGrid(const cv::Mat& warpedGrid) {
    CellReadings readings = Read(CellBlob(warpedGrid));
    std::vector<int> unsure;
    // The centre cells are not in this list; their uniform readings, log(1/61) or about -4.1,
    // would otherwise always count as unsure.
    for (const int cell : kBlobCells) {
        const auto& logp = readings[static_cast<std::size_t>(cell)];
        if (*std::max_element(logp.begin(), logp.end()) < std::log(kSureShare))
            unsure.push_back(cell);
    }
    if (unsure.empty()) return readings;
    // The average of the probabilities, not of their logs: a look that sees another number
    // keeps it in the running.
    std::vector<std::array<double, kCellValues>> sum(unsure.size());
    for (std::size_t k = 0; k < unsure.size(); ++k) {
        const auto& logp = readings[static_cast<std::size_t>(unsure[k])];
        for (int value = 0; value < kCellValues; ++value)
            sum[k][static_cast<std::size_t>(value)] =
                std::exp(logp[static_cast<std::size_t>(value)]);
    }
    const std::array<cv::Point, 4> shifts = {cv::Point(kShift, 0), cv::Point(-kShift, 0),
                                             cv::Point(0, kShift), cv::Point(0, -kShift)};
    for (const cv::Point shift : shifts) {
        const cv::Mat rows = Run(CellBlob(warpedGrid, unsure, shift));
        // Here row k belongs to unsure[k], not to BlobCell(k).
        for (int row = 0; row < rows.rows && row < static_cast<int>(unsure.size()); ++row) {
            for (int value = 0; value < kCellValues; ++value)
                sum[static_cast<std::size_t>(row)][static_cast<std::size_t>(value)] +=
                    std::exp(static_cast<double>(rows.at<float>(row, value)));
        }
    }
    // A value seen at 0.9 first and at 0.5 in the four moved looks averages 2.9 / 5 = 0.58.
    const double looks = 1.0 + static_cast<double>(shifts.size());
    for (std::size_t k = 0; k < unsure.size(); ++k) {
        auto& logp = readings[static_cast<std::size_t>(unsure[k])];
        for (int value = 0; value < kCellValues; ++value)
            logp[static_cast<std::size_t>(value)] =
                std::log(sum[k][static_cast<std::size_t>(value)] / looks);
    }
    // Averaging can sink below the floor again: a value at -30 that the other looks give nothing
    // ends near -31.6.
    ClampReadings(readings);
    return readings;
}

}  // namespace velmo::scan

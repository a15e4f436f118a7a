/*
 * Cuts a warped scoresheet grid into one ink image per non-centre cell and turns these into
 * log-probabilities with an ONNX network. BlobCell is the shared key: CellBlob fills row r of the
 * blob from cell BlobCell(r), and Read puts output row r back on the same cell, so both depend on
 * one order. Load comes first, since a CellModel is made only there, after a trial run has shown
 * the output size.
 */
#include "scan/cell_model.h"

#include <array>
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
    std::array<int, kCells> cells{};
    std::size_t row = 0;
    for (int cell = 0; cell < 64; ++cell) {
        // Rows and cells part ways at the centre: row 26 is cell 26, row 27 is cell 29 and row 59
        // is cell 63.
        if (!IsCentre(Square::OfCell(cell))) cells[row++] = cell;
    }
    return cells;
}

const std::array<int, kCells> kBlobCells = BlobCells();

}  // namespace

int BlobCell(int row) { return kBlobCells[static_cast<std::size_t>(row)]; }

struct CellModel::Net {
    cv::dnn::Net net;
};

CellModel::CellModel(std::unique_ptr<Net> net) : net_(std::move(net)) {}
// Defined here because the unique_ptr can delete Net only where Net is a complete type.
CellModel::~CellModel() = default;

cv::Mat CellBlob(const cv::Mat& warpedGrid) {
    const std::array<int, 4> shape = {kCells, 1, kInput, kInput};
    cv::Mat blob(4, shape.data(), CV_32F);
    for (int row = 0; row < kCells; ++row) {
        const int cell = BlobCell(row);
        const cv::Rect crop(cell % 8 * kWarpCell + kCropMargin, cell / 8 * kWarpCell + kCropMargin,
                            kWarpCell - 2 * kCropMargin, kWarpCell - 2 * kCropMargin);
        cv::Mat small;
        cv::resize(warpedGrid(crop), small, cv::Size(kInput, kInput), 0, 0, cv::INTER_AREA);
        // This header shares the blob's memory and already has the size and type convertTo needs,
        // so the pixels land in the blob itself.
        cv::Mat plane(kInput, kInput, CV_32F, blob.ptr<float>(row));
        // Grey 255 becomes 0 and grey 0 becomes 1.
        small.convertTo(plane, CV_32F, -1.0 / 255.0, 1.0);
    }
    return blob;
}

std::unique_ptr<CellModel> CellModel::Load(const std::string& path, std::string& error) {
    std::error_code code;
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
        // make_unique cannot reach the private constructor.
        return std::unique_ptr<CellModel>(new CellModel(std::move(net)));
    } catch (const cv::Exception&) {
        error = "the cell model " + path + " is damaged or no ONNX network";
        return nullptr;
    }
}

CellReadings CellModel::Read(const cv::Mat& blob) {
    // No row writes the centre cells, so they keep these uniform values.
    CellReadings readings = UniformReadings();
    net_->net.setInput(blob);
    const cv::Mat out = net_->net.forward();
    const cv::Mat rows = out.reshape(1, static_cast<int>(out.total() / kCellValues));
    for (int row = 0; row < rows.rows && row < kCells; ++row) {
        auto& cell = readings[static_cast<std::size_t>(BlobCell(row))];
        for (int value = 0; value < kCellValues; ++value)
            cell[static_cast<std::size_t>(value)] = rows.at<float>(row, value);
    }
    ClampReadings(readings);
    return readings;
}

}  // namespace velmo::scan

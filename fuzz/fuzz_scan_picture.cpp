// The picture side of reading a sheet on arbitrary input. The first byte chooses: a file's bytes
// decoded as a picture, or grey pixels as they stand (two bytes of width and height, then the
// pixels). Whatever it is, reading gives a picture or a message, never both; the grid finder
// gives corners inside the picture's reach or a message, and the warp and the cells have their
// sizes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "scan/cell_model.h"
#include "scan/grid_finder.h"
#include "scan/picture.h"

using namespace velmo;

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

void FindAndCut(const cv::Mat& gray) {
    const scan::GridFinding finding = scan::FindGrid(gray);
    Require(finding.found == finding.error.empty());
    if (!finding.found) return;
    for (const cv::Point2f& corner : finding.corners) {
        Require(std::isfinite(corner.x) && std::isfinite(corner.y));
        Require(corner.x >= -1 && corner.y >= -1 && corner.x <= gray.cols + 1 &&
                corner.y <= gray.rows + 1);
    }
    const cv::Mat warped = scan::WarpGrid(gray, finding.corners);
    Require(warped.cols == 8 * scan::kWarpCell && warped.rows == 8 * scan::kWarpCell);
    const cv::Mat blob = scan::CellBlob(warped);
    Require(blob.total() == 60U * 32U * 32U);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || size > 200000) return 0;
    if (data[0] % 2 == 0) {
        const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
        const scan::Picture picture = scan::DecodePicture(bytes, "fuzz");
        Require(picture.gray.empty() != picture.error.empty());
        if (!picture.gray.empty()) {
            Require(std::max(picture.gray.cols, picture.gray.rows) <= scan::kMaxPictureSide);
            FindAndCut(picture.gray);
        }
        return 0;
    }
    if (size < 3) return 0;
    const int width = 1 + data[1];
    const int height = 1 + data[2];
    cv::Mat gray(height, width, CV_8U, cv::Scalar(255));
    for (std::size_t i = 3; i < size && i - 3 < gray.total(); ++i) gray.data[i - 3] = data[i];
    FindAndCut(gray);
    return 0;
}

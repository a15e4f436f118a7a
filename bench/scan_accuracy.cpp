// scan_accuracy FOLDER [MODEL]: reads every photo of FOLDER/photos.tsv as velmo-cli read does
// and prints, for each writer set, how many sheets come out exactly right with no question and
// with at most one (the director answering the first question truly), how many are marked sure
// but wrong, how often the grid is found (corners within 2 % of the grid's side), and the
// median time per sheet on one core.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <opencv2/core.hpp>
#include <string>
#include <vector>

#include "scan/sheet_reader.h"
#include "scan_photos.h"

using namespace velmo;

namespace {

// Counts for one writer set. Sheet results are divided by photos, which includes photos that could
// not be read, while cells grows only for photos that were read. The fiducial pair has its own
// total, because only some photos carry fiducials.
struct Tally {
    int photos = 0;
    int gridFound = 0;
    int fiducialPhotos = 0;
    int fiducialGridFound = 0;
    int noQuestion = 0;
    int oneQuestion = 0;
    int silent = 0;
    int slips = 0;
    long cellsRight = 0;
    long cells = 0;
    std::vector<double> times;
};

// Compares corners index by index, so the found corners must come in the same order as the true
// ones. The distance between true corners 0 and 1 stands for the grid's side.
bool CornersRight(const scan::GridFinding& grid, const bench::PhotoTruth& truth) {
    if (!grid.found) return false;
    const double side = std::hypot(truth.corners[1][0] - truth.corners[0][0],
                                   truth.corners[1][1] - truth.corners[0][1]);
    for (std::size_t i = 0; i < 4; ++i) {
        const double d = std::hypot(grid.corners[i].x - truth.corners[i][0],
                                    grid.corners[i].y - truth.corners[i][1]);
        // One corner too far off fails the whole grid: with a side of 1000 pixels, each may be at
        // most 20 pixels away.
        if (d > 0.02 * side) return false;
    }
    return true;
}

double Percent(int part, int whole) { return whole == 0 ? 0.0 : 100.0 * part / whole; }

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: scan_accuracy FOLDER [MODEL]\n");
        return 2;
    }
    // Keeps OpenCV to one thread, so that the median time is for one core.
    cv::setNumThreads(1);
    const std::string folder = argv[1];
    const std::string modelPath = argc > 2 ? argv[2] : VELMO_MODEL_FILE;
    std::string error;
    const auto model = scan::CellModel::Load(modelPath, error);
    if (!model) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    std::map<std::string, Tally> tallies;
    for (const bench::PhotoTruth& truth : bench::ReadPhotoTruths(folder)) {
        // The photos of no sheet and of a blank one are for the messages, not the table.
        if (truth.writers == "-") continue;
        // The first photo of a writer set creates its zeroed tally here; the map's order later
        // gives the order of the rows.
        Tally& tally = tallies[truth.writers];
        const scan::SheetReading reading =
            scan::ReadSheetFile(folder + "/" + truth.file, *model, {});
        // Counted before the check that the reading succeeded, so an unread photo lowers the sheet
        // percentages.
        ++tally.photos;
        tally.times.push_back(reading.timings.Total());
        const bool gridRight = CornersRight(reading.grid, truth);
        tally.gridFound += gridRight ? 1 : 0;
        if (truth.fiducials) {
            ++tally.fiducialPhotos;
            tally.fiducialGridFound += gridRight ? 1 : 0;
        }
        if (!reading.Read()) continue;
        const scan::Decoding& decoding = reading.decoding;
        for (int cell = 0; cell < 64; ++cell) {
            // Centre squares are left out of both counts, so they cannot raise the accuracy.
            if (IsCentre(Square::OfCell(cell))) continue;
            ++tally.cells;
            // Uses the cell-by-cell reading, not decoding.numbers, which is what the exact result
            // below compares.
            tally.cellsRight += decoding.reading[static_cast<std::size_t>(cell)] ==
                                        truth.grid[static_cast<std::size_t>(cell)]
                                    ? 1
                                    : 0;
        }
        const bool exact = decoding.numbers == truth.grid;
        tally.slips += decoding.slip ? 1 : 0;
        // A sure and exact sheet counts in both columns, since the second means at most one
        // question. A sure but wrong one is a silent error and gets no question.
        if (decoding.Sure()) {
            tally.noQuestion += exact ? 1 : 0;
            tally.oneQuestion += exact ? 1 : 0;
            tally.silent += exact ? 0 : 1;
            continue;
        }
        if (decoding.ask.empty()) continue;
        const Square asked = decoding.ask.front();
        const scan::Decoding answered = scan::DecodeWithAnswers(
            reading.readings,
            {{asked, static_cast<int>(truth.grid[static_cast<std::size_t>(asked.Cell())])}});
        // The true answer alone is not enough: the new decoding must also be sure and match the
        // whole grid.
        if (answered.Sure() && answered.numbers == truth.grid) ++tally.oneQuestion;
    }
    std::printf(
        "| writers | photos | cells read alone | exact, no question | exact, <= 1 question "
        "| silent errors | slips | grid found | grid found, fiducials | median ms |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|\n");
    for (auto& [writers, t] : tallies) {
        // The median is taken by index, so the times must be sorted first. With an even count it
        // is the upper middle one: of four times, index 2, the third smallest.
        std::sort(t.times.begin(), t.times.end());
        const double median = t.times.empty() ? 0.0 : t.times[t.times.size() / 2];
        std::printf(
            "| %s | %d | %.1f %% | %.1f %% | %.1f %% | %.1f %% | %d | %.1f %% | %.1f %% "
            "| %.0f |\n",
            writers.c_str(), t.photos,
            t.cells == 0 ? 0.0 : 100.0 * static_cast<double>(t.cellsRight) / t.cells,
            Percent(t.noQuestion, t.photos), Percent(t.oneQuestion, t.photos),
            Percent(t.silent, t.photos), t.slips, Percent(t.gridFound, t.photos),
            Percent(t.fiducialGridFound, t.fiducialPhotos), median);
    }
    return 0;
}

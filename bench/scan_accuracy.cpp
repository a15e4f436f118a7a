// scan_accuracy FOLDER [MODEL]: reads every photo of FOLDER/photos.tsv as velmo-cli read does
// and prints, for each writer set, how many sheets come out exactly right with no question and
// with at most one (the director answering the first question truly), how many are marked sure
// but wrong, how often the grid is found (corners within 2 % of the grid's side), and the
// median time per sheet on one core.
//
// A second table gives the same sheets with a slip of the writer, made from the network's own
// readings of each photo whose grid was found: one cell given another cell's readings (a number
// written twice, its own missing), two cells' readings exchanged where that makes no legal game,
// and the last one to four numbers read as an empty cell of the sheet. Each is counted as taken
// for a slip, asked about, or passed as sure (and then whether the game is the one before the
// slip).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <opencv2/core.hpp>
#include <string>
#include <vector>

#include "rules/replay.h"
#include "scan/sheet_reader.h"
#include "scan_photos.h"
#include "sheets.h"

using namespace velmo;

namespace {

struct SlipTally {
    int sheets = 0;
    int slip = 0;
    int asked = 0;
    int sure = 0;
    int sureOriginal = 0;
};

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
    std::map<std::string, SlipTally> slipsOf;
};

// The slips of one sheet, each a pair of readings and what the sheet then holds; a fixed
// sequence from the photo's index, so that every run makes the same ones.
std::vector<std::pair<std::string, scan::CellReadings>> Slips(const scan::CellReadings& readings,
                                                              const SheetNumbers& grid,
                                                              std::uint32_t seed) {
    std::vector<std::pair<std::string, scan::CellReadings>> slips;
    std::vector<std::size_t> played;
    std::size_t empty = 64;
    std::int64_t last = 0;
    for (std::size_t cell = 0; cell < 64; ++cell) {
        if (grid[cell] > 0) played.push_back(cell);
        if (grid[cell] == 0 && !IsCentre(Square::OfCell(static_cast<int>(cell)))) empty = cell;
        last = std::max(last, grid[cell]);
    }
    if (played.size() < 2) return slips;
    auto pick = [&] {
        seed = seed * 1103515245U + 12345U;
        return played[(seed >> 8) % played.size()];
    };
    const std::size_t twice = pick();
    const std::size_t from = pick();
    if (twice != from) {
        scan::CellReadings slipped = readings;
        slipped[twice] = readings[from];
        slips.emplace_back("a number written twice", slipped);
    }
    const std::size_t a = pick();
    const std::size_t b = pick();
    SheetNumbers exchanged = grid;
    std::swap(exchanged[a], exchanged[b]);
    if (a != b && !test::IsLegalGame(exchanged)) {
        scan::CellReadings slipped = readings;
        std::swap(slipped[a], slipped[b]);
        slips.emplace_back("two numbers exchanged", slipped);
    }
    if (empty < 64) {
        const std::int64_t kept = last - 1 - static_cast<std::int64_t>((seed >> 4) % 4);
        SheetNumbers unfinished = grid;
        scan::CellReadings slipped = readings;
        for (std::size_t cell = 0; cell < 64; ++cell) {
            if (grid[cell] > kept) {
                unfinished[cell] = 0;
                slipped[cell] = readings[empty];
            }
        }
        if (!test::IsLegalGame(unfinished))
            slips.emplace_back("the last numbers left out", slipped);
    }
    return slips;
}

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
        Tally& tally = tallies[truth.writers];
        const scan::SheetReading reading =
            scan::ReadSheetFile(folder + "/" + truth.file, *model, {});
        ++tally.photos;
        tally.times.push_back(reading.timings.Total());
        const bool gridRight = CornersRight(reading.grid, truth);
        tally.gridFound += gridRight ? 1 : 0;
        if (truth.fiducials) {
            ++tally.fiducialPhotos;
            tally.fiducialGridFound += gridRight ? 1 : 0;
        }
        if (!reading.Read()) continue;
        if (gridRight) {
            const auto seed = static_cast<std::uint32_t>(tally.photos) * 977U + 13U;
            for (const auto& [kind, slipped] : Slips(reading.readings, truth.grid, seed)) {
                const scan::Decoding d = scan::Decode(slipped);
                SlipTally& slips = tally.slipsOf[kind];
                ++slips.sheets;
                if (d.slip) {
                    ++slips.slip;
                } else if (!d.ask.empty()) {
                    ++slips.asked;
                } else {
                    ++slips.sure;
                    slips.sureOriginal += d.numbers == truth.grid ? 1 : 0;
                }
            }
        }
        const scan::Decoding& decoding = reading.decoding;
        for (int cell = 0; cell < 64; ++cell) {
            if (IsCentre(Square::OfCell(cell))) continue;
            ++tally.cells;
            tally.cellsRight += decoding.reading[static_cast<std::size_t>(cell)] ==
                                        truth.grid[static_cast<std::size_t>(cell)]
                                    ? 1
                                    : 0;
        }
        const bool exact = decoding.numbers == truth.grid;
        tally.slips += decoding.slip ? 1 : 0;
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
        if (answered.Sure() && answered.numbers == truth.grid) ++tally.oneQuestion;
    }
    std::printf(
        "| writers | photos | cells read alone | exact, no question | exact, <= 1 question "
        "| silent errors | slips | grid found | grid found, fiducials | median ms |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|\n");
    for (auto& [writers, t] : tallies) {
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
    std::printf(
        "\n| writers | slip | sheets | taken for a slip | asked | passed as sure "
        "| of those, the game before the slip |\n");
    std::printf("|---|---|---|---|---|---|---|\n");
    for (const auto& [writers, t] : tallies) {
        for (const auto& [kind, slips] : t.slipsOf) {
            std::printf("| %s | %s | %d | %.1f %% | %.1f %% | %.1f %% | %d |\n", writers.c_str(),
                        kind.c_str(), slips.sheets, Percent(slips.slip, slips.sheets),
                        Percent(slips.asked, slips.sheets), Percent(slips.sure, slips.sheets),
                        slips.sureOriginal);
        }
    }
    return 0;
}

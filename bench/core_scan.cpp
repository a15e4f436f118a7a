// Reading a sheet from a photo on one core: the whole read of a committed synthetic photo
// beside its floor, decoding the JPEG alone; the legality decoder beside its floor, one replay
// of the game it finds.
#include <benchmark/benchmark.h>

#include <cmath>
#include <opencv2/core.hpp>
#include <string>
#include <vector>

#include "rules/replay.h"
#include "scan/picture.h"
#include "scan/sheet_reader.h"
#include "scan_photos.h"
#include "sheets.h"

using namespace velmo;

namespace {

// Times two steps of reading a sheet, each beside a floor. The photo benchmarks walk the same list
// of files in the same order, one file per iteration, and the decoder benchmarks both start from
// the made-up readings of SampleReadings. Loading the model, listing the photos and building the
// readings happen before the timed loops.
const std::string kPhotos = VELMO_TEST_DATA_DIR "/scan";

// Leaves out entries whose writers field is "-". At least one path must remain, since callers take
// an index modulo the list's size.
std::vector<std::string> PhotoPaths() {
    std::vector<std::string> paths;
    for (const bench::PhotoTruth& truth : bench::ReadPhotoTruths(kPhotos)) {
        if (truth.writers != "-") paths.push_back(kPhotos + "/" + truth.file);
    }
    return paths;
}

void BM_ReadSheetFromPhoto(benchmark::State& state) {
    // Keeps OpenCV from spreading its work over threads, so the time is that of one core.
    cv::setNumThreads(1);
    std::string error;
    const auto model = scan::CellModel::Load(VELMO_MODEL_FILE, error);
    if (!model) {
        state.SkipWithError(error.c_str());
        return;
    }
    const std::vector<std::string> paths = PhotoPaths();
    std::size_t i = 0;
    for (auto _ : state) {
        const scan::SheetReading reading =
            scan::ReadSheetFile(paths[i++ % paths.size()], *model, {});
        benchmark::DoNotOptimize(reading.decoding.numbers);
    }
}
BENCHMARK(BM_ReadSheetFromPhoto)->Unit(benchmark::kMillisecond);

void BM_FloorDecodeTheJpeg(benchmark::State& state) {
    cv::setNumThreads(1);
    const std::vector<std::string> paths = PhotoPaths();
    std::size_t i = 0;
    for (auto _ : state) {
        const scan::Picture picture = scan::LoadPicture(paths[i++ % paths.size()]);
        benchmark::DoNotOptimize(picture.gray.data);
    }
}
BENCHMARK(BM_FloorDecodeTheJpeg)->Unit(benchmark::kMillisecond);

// The sample game read with two cells hard to tell apart and every other cell 90 % sure.
scan::CellReadings SampleReadings() {
    scan::CellReadings readings{};
    // Readings are logarithms of probabilities. The 60 unlikely values share 0.1, so with the 0.9
    // set below a cell sums to 1.
    for (auto& cell : readings) cell.fill(std::log(0.1 / 60));
    for (auto& cell : readings) cell[0] = std::log(0.9);
    const std::vector<Square> moves = test::SquaresOf(test::kSampleGame);
    for (std::size_t i = 0; i < moves.size(); ++i) {
        auto& cell = readings[static_cast<std::size_t>(moves[i].Cell())];
        // Index 0 means no move and index i + 1 means move i + 1. The 0.9 given to index 0 above
        // must be taken back, or the cell would have two likely values.
        cell[0] = std::log(0.1 / 60);
        cell[i + 1] = std::log(0.9);
    }
    // Cells 55 and 63 each split their 0.9 evenly between moves 50 and 51, so the readings alone
    // favour neither order.
    readings[63][50] = readings[63][51] = readings[55][50] = readings[55][51] = std::log(0.45);
    return readings;
}

// The argument is the beam width, to compare a narrow search with a wide one on equal readings.
void BM_DecodeSheet(benchmark::State& state) {
    const scan::CellReadings readings = SampleReadings();
    scan::DecodeOptions options;
    options.beamWidth = static_cast<int>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(scan::Decode(readings, options).numbers);
}
BENCHMARK(BM_DecodeSheet)->Arg(128)->Arg(768)->Unit(benchmark::kMillisecond);

// Decodes once, with the default options, outside the loop; only the replay is timed.
void BM_FloorReplayTheGame(benchmark::State& state) {
    const SheetNumbers numbers = scan::Decode(SampleReadings()).numbers;
    for (auto _ : state) benchmark::DoNotOptimize(ReplaySheet(numbers).movesPlayed);
}
BENCHMARK(BM_FloorReplayTheGame)->Unit(benchmark::kMillisecond);

}  // namespace

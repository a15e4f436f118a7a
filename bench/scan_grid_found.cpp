// scan_grid_found [SEED [PHOTOS]]: how often the grid finder finds the grid, the right way up
// (every corner within 2 % of the grid's side of where it is), on photos made apart from those
// it was tuned on (scan_grid_photos.h), with fiducials and without, and the median time the
// finder takes on one core, the photo's decoding included, beside the median of decoding the
// photo alone (the floor) and the ratio of the two.
//
// Seeds 1 to 3 are for working on the finder; seed 2027 is held out: it measures the finder once
// it is settled, and nothing is changed to suit it.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <opencv2/core.hpp>
#include <string>
#include <thread>
#include <vector>

#include "scan/grid_finder.h"
#include "scan/picture.h"
#include "scan_grid_photos.h"

using namespace velmo;

namespace {

struct Outcome {
    bool fiducials = false;
    bool found = false;
    bool right = false;
    double ms = 0.0;
    // The floor: decoding the photo alone.
    double decodeMs = 0.0;
};

Outcome Measure(std::uint64_t seed, int index, bool keep) {
    const bench::GridPhoto photo = bench::MakeGridPhoto(seed, index);
    Outcome outcome;
    outcome.fiducials = photo.fiducials;
    const auto start = std::chrono::steady_clock::now();
    const std::string bytes(photo.jpeg.begin(), photo.jpeg.end());
    const scan::Picture picture = scan::DecodePicture(bytes, "photo");
    outcome.decodeMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (!picture.error.empty()) return outcome;
    const scan::GridFinding finding = scan::FindGrid(picture.gray);
    outcome.ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    outcome.found = finding.found;
    const auto keepPhoto = [&](const std::string& why) {
        if (!keep) return;
        const std::string name =
            "missed-" + std::to_string(seed) + "-" + std::to_string(index) + ".jpg";
        std::fprintf(stderr, "%s%s: %s\n", name.c_str(), photo.fiducials ? " (fiducials)" : "",
                     why.c_str());
        std::FILE* file = std::fopen(name.c_str(), "wb");
        if (file == nullptr) return;
        std::fwrite(photo.jpeg.data(), 1, photo.jpeg.size(), file);
        std::fclose(file);
    };
    if (!finding.found) {
        keepPhoto(finding.error);
        return outcome;
    }
    // The picture may have been read smaller than the photo.
    const double shrink = static_cast<double>(picture.gray.cols) / photo.size.width;
    const double side = cv::norm(photo.corners[1] - photo.corners[0]) * shrink;
    double worst = 0.0;
    for (std::size_t i = 0; i < 4; ++i) {
        const cv::Point2f truth = photo.corners[i] * static_cast<float>(shrink);
        worst = std::max(worst, cv::norm(finding.corners[i] - truth));
    }
    outcome.right = worst <= 0.02 * side;
    if (!outcome.right) {
        std::string where;
        for (std::size_t i = 0; i < 4; ++i) {
            const cv::Point2f truth = photo.corners[i] * static_cast<float>(shrink);
            where += " (" + std::to_string(static_cast<int>(finding.corners[i].x)) + "," +
                     std::to_string(static_cast<int>(finding.corners[i].y)) + " for " +
                     std::to_string(static_cast<int>(truth.x)) + "," +
                     std::to_string(static_cast<int>(truth.y)) + ")";
        }
        keepPhoto("a corner " + std::to_string(worst / side * 100.0) +
                  " % of the side off:" + where);
    }
    return outcome;
}

}  // namespace

int main(int argc, char** argv) {
    const std::uint64_t seed = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1;
    const int photos = argc > 2 ? std::atoi(argv[2]) : 400;
    const int workers = argc > 3 ? std::max(1, std::atoi(argv[3])) : 1;
    // VELMO_KEEP_MISSED=1 writes the photos the finder got wrong beside the program.
    const bool keep = std::getenv("VELMO_KEEP_MISSED") != nullptr;
    cv::setNumThreads(1);
    std::vector<Outcome> outcomes(static_cast<std::size_t>(std::max(0, photos)));
    std::atomic<int> next{0};
    std::vector<std::thread> threads;
    for (int w = 0; w < workers; ++w) {
        threads.emplace_back([&] {
            for (int i = next++; i < photos; i = next++)
                outcomes[static_cast<std::size_t>(i)] = Measure(seed, i, keep);
        });
    }
    for (std::thread& t : threads) t.join();
    std::printf(
        "| seed | sheets | photos | grid found | found elsewhere | median ms | decoding alone "
        "| ratio |\n");
    std::printf("|---|---|---|---|---|---|---|---|\n");
    for (const bool fiducials : {true, false}) {
        int count = 0, right = 0, wrong = 0;
        std::vector<double> times;
        std::vector<double> floors;
        for (const Outcome& o : outcomes) {
            if (o.fiducials != fiducials) continue;
            ++count;
            right += o.right ? 1 : 0;
            wrong += o.found && !o.right ? 1 : 0;
            times.push_back(o.ms);
            floors.push_back(o.decodeMs);
        }
        std::sort(times.begin(), times.end());
        std::sort(floors.begin(), floors.end());
        const double median = times.empty() ? 0.0 : times[times.size() / 2];
        const double floor = floors.empty() ? 0.0 : floors[floors.size() / 2];
        std::printf("| %llu | %s | %d | %.1f %% | %.1f %% | %.0f | %.1f | %.1f |\n",
                    static_cast<unsigned long long>(seed),
                    fiducials ? "printed, fiducials" : "no fiducials", count,
                    count == 0 ? 0.0 : 100.0 * right / count,
                    count == 0 ? 0.0 : 100.0 * wrong / count, median, floor,
                    floor > 0.0 ? median / floor : 0.0);
    }
    return 0;
}

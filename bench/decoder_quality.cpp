// decoder_quality: the legality decoder on cell readings from a simulated network, with no
// photo and no model: how often a whole sheet comes out exactly right with no question and with
// at most one (the director answering the first question truly), and how often it is marked
// sure but wrong. The simulated network is written apart from the decoder: each digit of a
// number may be mistaken for the digits it is written like, and the network spreads its
// probability over the number and those look-alikes with random logits. Its sharpness is set
// for two per-cell accuracies, that of MNIST writers and that of unseen writers, on the 2024
// games; the table is on the 2025 games, which no setting touched.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "scan/decoder.h"
#include "sheets.h"

using namespace velmo;

namespace {

// Digits written alike.
const std::vector<std::vector<int>> kLookAlikes = {{6, 8, 9},    {7, 4},   {7, 3},    {8, 5, 2},
                                                   {9, 1},       {6, 3},   {5, 0, 8}, {1, 2},
                                                   {3, 0, 6, 9}, {4, 7, 8}};

std::vector<int> LookAlikesOf(int value) {
    std::vector<int> values;
    const auto add = [&](int v) {
        if (v >= 0 && v <= 60 && v != value &&
            std::find(values.begin(), values.end(), v) == values.end())
            values.push_back(v);
    };
    if (value == 0) {
        add(1);
        add(7);
        return values;
    }
    const int tens = value / 10;
    const int units = value % 10;
    for (int d : kLookAlikes[static_cast<std::size_t>(units)]) add(tens * 10 + d);
    if (tens > 0) {
        for (int d : kLookAlikes[static_cast<std::size_t>(tens)]) add(d * 10 + units);
        add(units);  // the tens digit lost
    } else {
        add(0);  // so faint it reads as empty
    }
    return values;
}

struct Simulated {
    scan::CellReadings readings;
    int right = 0;
};

Simulated Simulate(const SheetNumbers& truth, double sharpness, std::mt19937& random) {
    std::normal_distribution<double> noise(0.0, 1.6);
    Simulated sim;
    sim.readings = {};
    for (int cell = 0; cell < 64; ++cell) {
        auto& logp = sim.readings[static_cast<std::size_t>(cell)];
        const int value = static_cast<int>(truth[static_cast<std::size_t>(cell)]);
        std::vector<double> logits(scan::kCellValues, -9.0);
        logits[static_cast<std::size_t>(value)] = sharpness + noise(random);
        for (int other : LookAlikesOf(value))
            logits[static_cast<std::size_t>(other)] = noise(random);
        double top = *std::max_element(logits.begin(), logits.end());
        double sum = 0.0;
        for (double l : logits) sum += std::exp(l - top);
        for (std::size_t v = 0; v < logits.size(); ++v) logp[v] = logits[v] - top - std::log(sum);
        const auto best = std::max_element(logits.begin(), logits.end()) - logits.begin();
        sim.right += !IsCentre(Square::OfCell(cell)) && best == value ? 1 : 0;
    }
    scan::ClampReadings(sim.readings);
    return sim;
}

double CellAccuracy(const std::vector<SheetNumbers>& sheets, double sharpness) {
    std::mt19937 random(7);
    long right = 0;
    for (const SheetNumbers& sheet : sheets) right += Simulate(sheet, sharpness, random).right;
    return static_cast<double>(right) / (60.0 * static_cast<double>(sheets.size()));
}

// The sharpness that gives the per-cell accuracy, by bisection.
double SharpnessFor(const std::vector<SheetNumbers>& sheets, double accuracy) {
    double low = 0.0;
    double high = 12.0;
    for (int step = 0; step < 20; ++step) {
        const double middle = (low + high) / 2;
        (CellAccuracy(sheets, middle) < accuracy ? low : high) = middle;
    }
    return (low + high) / 2;
}

std::vector<SheetNumbers> Sheets(const std::string& path, std::size_t most) {
    std::vector<SheetNumbers> sheets;
    for (const test::TournamentGame& game : test::ReadTournamentGames(path)) {
        if (sheets.size() == most) break;
        sheets.push_back(test::GameSheet(game.moves));
    }
    return sheets;
}

struct Outcome {
    bool exact = false;
    bool slip = false;
    double least = 1.0;  // the least confidence of any cell
    bool exactAfter = false;
    double leastAfter = 1.0;
};

double Least(const scan::Decoding& decoding) {
    double least = 1.0;
    for (const scan::CellVerdict& verdict : decoding.cells)
        least = std::min(least, verdict.confidence);
    return least;
}

struct Run {
    std::vector<Outcome> outcomes;
    long right = 0;
    std::vector<double> times;
};

// Every sheet decoded once, and once more with the least sure cell answered truly.
Run Decodes(const std::vector<SheetNumbers>& sheets, double sharpness, unsigned seed) {
    std::mt19937 random(seed);
    Run run;
    for (const SheetNumbers& truth : sheets) {
        const Simulated sim = Simulate(truth, sharpness, random);
        run.right += sim.right;
        const auto start = std::chrono::steady_clock::now();
        const scan::Decoding decoding = scan::Decode(sim.readings);
        run.times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
        Outcome outcome{decoding.numbers == truth, decoding.slip, Least(decoding), false, 1.0};
        if (!decoding.ask.empty()) {
            scan::CellReadings answered = sim.readings;
            const Square asked = decoding.ask.front();
            scan::FixCell(answered, asked,
                          static_cast<int>(truth[static_cast<std::size_t>(asked.Cell())]));
            const scan::Decoding again = scan::Decode(answered);
            outcome.exactAfter = again.numbers == truth;
            outcome.leastAfter = again.slip ? 0.0 : Least(again);
        }
        run.outcomes.push_back(outcome);
    }
    std::sort(run.times.begin(), run.times.end());
    return run;
}

void PrintRow(const char* name, const Run& run, double askBelow) {
    int noQuestion = 0, oneQuestion = 0, silent = 0, slips = 0;
    for (const Outcome& o : run.outcomes) {
        slips += o.slip ? 1 : 0;
        if (!o.slip && o.least >= askBelow) {
            noQuestion += o.exact ? 1 : 0;
            oneQuestion += o.exact ? 1 : 0;
            silent += o.exact ? 0 : 1;
        } else {
            oneQuestion += o.exactAfter && o.leastAfter >= askBelow ? 1 : 0;
        }
    }
    const double n = static_cast<double>(run.outcomes.size());
    std::printf("| %s | %.2f | %zu | %.1f %% | %.1f %% | %.1f %% | %.1f %% | %d | %.1f |\n", name,
                askBelow, run.outcomes.size(), 100.0 * static_cast<double>(run.right) / (60.0 * n),
                100.0 * noQuestion / n, 100.0 * oneQuestion / n, 100.0 * silent / n, slips,
                run.times[run.times.size() / 2]);
}

const char* kHeader =
    "| simulated writers | ask below | sheets | cells read alone | exact, no question | exact, "
    "<= 1 question | silent errors | slips | median decode ms |\n|---|---|---|---|---|---|---|---|"
    "---|\n";

}  // namespace

// With --tune, the table for several thresholds on the 2024 games, where the threshold is
// chosen; without, the default threshold on the 2025 games.
int main(int argc, char** argv) {
    const bool tune = argc > 1 && std::string(argv[1]) == "--tune";
    const std::vector<SheetNumbers> tuning =
        Sheets(VELMO_TEST_DATA_DIR "/tournament-games-2024.tsv", 300);
    const std::vector<SheetNumbers> heldOut =
        Sheets(VELMO_TEST_DATA_DIR "/tournament-games-2025.tsv", 1000);
    std::printf("%s", kHeader);
    for (const auto& [name, accuracy] : std::vector<std::pair<const char*, double>>{
             {"like MNIST (98.4 %)", 0.984}, {"unseen (91 %)", 0.91}}) {
        const double sharpness = SharpnessFor(tuning, accuracy);
        if (tune) {
            const Run run = Decodes(tuning, sharpness, 2024);
            for (double askBelow : {0.5, 0.6, 0.7, 0.8, 0.9, 0.95, 0.97, 0.99})
                PrintRow(name, run, askBelow);
        } else {
            PrintRow(name, Decodes(heldOut, sharpness, 2025), scan::DecodeOptions{}.askBelow);
        }
    }
    return 0;
}

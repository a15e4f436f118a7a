/*
 * Takes a picture of a scoresheet through to a decoding: load it, find and warp the grid, look for
 * the sheet's code, read the cells with the network, then decode with the given answers applied. A
 * failed load, a missing grid or a blank sheet ends the run early with an error, and what was
 * filled in by then stays in the result. A sheet without a code is read all the same. CellShares
 * turns the network's log values into shares, from which UnsureAsWritten picks the squares to ask
 * about and ViewOf builds its cells when the decoding has a slip.
 */
#include "scan/sheet_reader.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "scan/picture.h"

namespace velmo::scan {

namespace {

using Clock = std::chrono::steady_clock;

// The shortest game has nine moves; a few misread cells aside, a sheet shows at least that many.
constexpr int kFewestNumbers = 5;

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

Decoding DecodeWithAnswers(const CellReadings& readings, const std::vector<Answer>& answers,
                           const DecodeOptions& options) {
    return Decode(WithAnswers(readings, answers), options);
}

// Works on a copy, so the network's own readings stay in ReadSheet's result and can be decoded
// again with other answers.
CellReadings WithAnswers(const CellReadings& readings, const std::vector<Answer>& answers) {
    CellReadings answered = readings;
    for (const Answer& answer : answers) FixCell(answered, answer.square, answer.value);
    return answered;
}

SheetReading ReadSheet(const cv::Mat& gray, CellModel& model, const std::vector<Answer>& answers,
                       const DecodeOptions& options) {
    SheetReading reading;
    auto start = Clock::now();
    reading.grid = FindGrid(gray);
    if (!reading.grid.found) {
        reading.error = reading.grid.error;
        reading.timings.grid = MillisecondsSince(start);
        return reading;
    }
    reading.warped = WarpGrid(gray, reading.grid.corners);
    reading.timings.grid = MillisecondsSince(start);

    start = Clock::now();
    // The search uses the whole picture, since the warp keeps only what lies within the grid's
    // corners.
    reading.label = FindSheetLabel(gray);
    reading.timings.code = MillisecondsSince(start);

    start = Clock::now();
    reading.readings = model.ReadGrid(reading.warped);
    reading.timings.network = MillisecondsSince(start);

    // A game has at least nine moves; a sheet read with fewer numbers is blank or no sheet.
    int written = 0;
    // A cell counts as written when its likeliest value is not value 0. On a tie max_element gives
    // the first, so a cell where value 0 shares the top counts as unwritten.
    for (int cell = 0; cell < 64; ++cell) {
        const auto& logp = reading.readings[static_cast<std::size_t>(cell)];
        if (!IsCentre(Square::OfCell(cell)) &&
            std::max_element(logp.begin(), logp.end()) != logp.begin())
            ++written;
    }
    // Four written cells stop here, five go on. The count is taken before the answers are applied,
    // so answers cannot lift a sheet over this limit.
    if (written < kFewestNumbers) {
        reading.error = "the sheet is blank: no numbers were read on it";
        return reading;
    }

    start = Clock::now();
    reading.decoding = DecodeWithAnswers(reading.readings, answers, options);
    reading.timings.decode = MillisecondsSince(start);
    return reading;
}

SheetReading ReadSheetFile(const std::string& path, CellModel& model,
                           const std::vector<Answer>& answers, const DecodeOptions& options) {
    const auto start = Clock::now();
    const Picture picture = LoadPicture(path);
    const double load = MillisecondsSince(start);
    if (!picture.error.empty()) {
        SheetReading reading;
        reading.error = picture.error;
        reading.timings.load = load;
        return reading;
    }
    SheetReading reading = ReadSheet(picture.gray, model, answers, options);
    // ReadSheet leaves the load time unset, so it is filled in afterwards.
    reading.timings.load = load;
    return reading;
}

std::vector<ValueShare> CellShares(const CellReadings& readings, Square square) {
    std::vector<ValueShare> shares;
    // An empty list means a centre cell or no square at all; ViewOf relies on this to recognise
    // the centre.
    if (!square.IsSquare() || IsCentre(square)) return shares;
    const auto& logp = readings[static_cast<std::size_t>(square.Cell())];
    // Shares relative to the likeliest value, so no exponent underflows to a zero total.
    const double top = *std::max_element(logp.begin(), logp.end());
    double total = 0.0;
    // With log values -1000 and -1000.693 plain exponents would both be 0; relative to the top
    // they are 1 and 0.5, giving shares of about 0.67 and 0.33. The top itself adds 1, so the
    // total is never zero.
    for (const double value : logp) total += std::exp(value - top);
    shares.reserve(kCellValues);
    for (int value = 0; value < kCellValues; ++value)
        shares.push_back({value, std::exp(logp[static_cast<std::size_t>(value)] - top) / total});
    std::stable_sort(shares.begin(), shares.end(),
                     [](const ValueShare& a, const ValueShare& b) { return a.share > b.share; });
    // The search starts at the second entry, so the likeliest value stays even when it is below
    // kShownShare. The shares are not scaled up again after the cut and may sum to less than 1.
    const auto shown = std::find_if(shares.begin() + 1, shares.end(),
                                    [](const ValueShare& s) { return s.share < kShownShare; });
    shares.erase(shown, shares.end());
    return shares;
}

std::vector<Square> UnsureAsWritten(const CellReadings& readings, double askBelow) {
    std::vector<std::pair<double, Square>> unsure;
    for (int cell = 0; cell < 64; ++cell) {
        const Square square = Square::OfCell(cell);
        if (IsCentre(square)) continue;
        // front() needs a non-empty list, which holds because the centre was skipped above.
        const double share = CellShares(readings, square).front().share;
        if (share < askBelow) unsure.emplace_back(share, square);
    }
    // Least sure first, ties in cell order: with a limit of 0.7, shares of 0.6, 0.4 and 0.6 in
    // cells 5, 9 and 12 give 9, 5, 12.
    std::stable_sort(unsure.begin(), unsure.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Square> squares;
    squares.reserve(unsure.size());
    for (const auto& entry : unsure) squares.push_back(entry.second);
    return squares;
}

// `answered` should be the readings the decoding was made from, answers included, or the shares
// shown will not match it. Without a slip the decoder's results are passed on and `answered` is
// not used.
SheetView ViewOf(const Decoding& decoding, const CellReadings& answered) {
    SheetView view;
    if (!decoding.slip) {
        view.numbers = decoding.numbers;
        view.cells = decoding.cells;
        view.ask = decoding.ask;
        return view;
    }
    view.numbers = decoding.reading;
    for (int cell = 0; cell < 64; ++cell) {
        CellVerdict& verdict = view.cells[static_cast<std::size_t>(cell)];
        verdict.value = static_cast<int>(view.numbers[static_cast<std::size_t>(cell)]);
        verdict.readings = CellShares(answered, Square::OfCell(cell));
        // The centre cells hold discs and have no readings: sure, as the decoder has them.
        verdict.confidence = verdict.readings.empty() ? 1.0 : verdict.readings.front().share;
    }
    view.ask = UnsureAsWritten(answered, DecodeOptions{}.askBelow);
    return view;
}

cv::Mat CellCrop(const cv::Mat& warped, Square square) {
    if (warped.empty() || !square.IsSquare()) return {};
    // Column 2, row 3 starts at pixel (128, 192). The clone gives the crop its own pixels, so it
    // neither keeps the warped picture alive nor changes with it.
    return warped(
               cv::Rect(square.Col() * kWarpCell, square.Row() * kWarpCell, kWarpCell, kWarpCell))
        .clone();
}

}  // namespace velmo::scan

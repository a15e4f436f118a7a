/*
 * Holds one picture's readings and turns them, with the director's answers, into the decoding and
 * the view that the questions are built from. Read hands a good reading to Take, which starts
 * without answers; Answer lays all answers so far over the untouched readings and decodes afresh.
 * The view is derived from the decoding, so the two are renewed together.
 */
#include "window/sheet_scan.h"

#include <filesystem>

#include "window/round_pictures.h"

namespace velmo {

namespace {

// A question offers at most this many readings, each with at least a hundredth of the
// probability.
constexpr std::size_t kOffered = 3;
constexpr double kOfferedShare = 0.01;

}  // namespace

bool SheetScan::Read(const std::string& path, const std::string& programDirectory,
                     std::string& error) {
    if (!model_) {
        const std::string modelPath =
            (std::filesystem::path(programDirectory) / "models" / "cells.onnx").string();
        model_ = scan::CellModel::Load(modelPath, error);
        if (!model_) return false;
    }
    scan::SheetReading reading = scan::ReadSheetFile(path, *model_, {});
    // Apart from the model, nothing has been replaced yet, so returning here keeps the earlier
    // sheet and its answers.
    if (!reading.Read()) {
        error = PictureError(path, reading);
        return false;
    }
    Take(std::move(reading));
    return true;
}

void SheetScan::Take(scan::SheetReading reading) {
    answers_.clear();
    // The decoding and the view are taken from the new reading before it is moved away below.
    decoding_ = reading.decoding;
    view_ = scan::ViewOf(decoding_, reading.readings);
    reading_ = std::move(reading);
}

void SheetScan::Answer(Square square, int value) {
    if (!reading_ || !square.IsSquare()) return;
    // One answer per square: a later one replaces the earlier.
    std::erase_if(answers_, [&](const scan::Answer& a) { return a.square == square; });
    answers_.push_back({square, value});
    const scan::CellReadings answered = scan::WithAnswers(reading_->readings, answers_);
    decoding_ = scan::Decode(answered);
    view_ = scan::ViewOf(decoding_, answered);
}

void SheetScan::Clear() {
    reading_.reset();
    answers_.clear();
    decoding_ = {};
    view_ = {};
}

std::vector<int> SheetScan::UnsureCells() const {
    std::vector<int> cells;
    if (!reading_) return cells;
    for (Square square : view_.ask) cells.push_back(square.Cell());
    return cells;
}

cv::Mat SheetScan::Crop(Square square) const {
    return reading_ ? scan::CellCrop(reading_->warped, square) : cv::Mat();
}

std::vector<int> SheetScan::Offered(Square square) const {
    std::vector<int> values;
    if (!reading_ || !square.IsSquare()) return values;
    for (const scan::ValueShare& share :
         view_.cells[static_cast<std::size_t>(square.Cell())].readings) {
        if (values.size() == kOffered) break;
        // The first reading is offered whatever its share; shares of 0.95, 0.04 and 0.005 give two
        // values.
        if (values.empty() || share.share >= kOfferedShare) values.push_back(share.value);
    }
    return values;
}

std::string SheetScan::Question(Square square) const {
    const std::vector<int> values = Offered(square);
    std::string text = square.Name() + ": ";
    for (std::size_t i = 0; i < values.size(); ++i) {
        // Values 23, 28 and 0 come out as "23, 28 or empty?".
        if (i > 0) text += i + 1 == values.size() ? " or " : ", ";
        text += values[i] == 0 ? "empty" : std::to_string(values[i]);
    }
    return text + "?";
}

}  // namespace velmo

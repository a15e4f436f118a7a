#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "rules/square.h"
#include "scan/cell_model.h"
#include "scan/sheet_reader.h"

namespace velmo {

// The sheet read from a picture, while the window shows it: the network's readings, the
// director's answers so far and the decoding they give. The model is loaded once, from
// models/cells.onnx beside the program, when the first picture is read.
class SheetScan {
public:
    // Reads the picture; false, with the reason in `error`, when no sheet was read (what was
    // read before stays).
    bool Read(const std::string& path, const std::string& programDirectory, std::string& error);
    // A reading made elsewhere takes the place of the one in hand.
    void Take(scan::SheetReading reading);
    // The director says what the cell holds; the readings are decoded again.
    void Answer(Square square, int value);
    void Clear();

    bool Active() const { return reading_.has_value(); }
    // The game the printed sheet's code names, when the picture shows one.
    std::optional<scan::SheetLabel> Label() const {
        return reading_ ? reading_->label : std::nullopt;
    }
    // The decoding with every answer so far; only while Active.
    const scan::Decoding& Decoding() const { return decoding_; }
    // No legal game comes near what is written: the sheet itself holds a slip.
    bool Slip() const { return reading_.has_value() && decoding_.slip; }
    // The numbers the sheet is filled with: the best legal game, or on a sheet with a slip the
    // numbers as written (each cell's likeliest reading), which the check panel repairs. A legal
    // game in their place would hide the slip from the director.
    const SheetNumbers& Numbers() const { return view_.numbers; }
    // The cells to ask about, least sure first, by cell index; none when nothing is read. On a
    // sheet with a slip, the cells whose digits are unsure on their own.
    std::vector<int> UnsureCells() const;
    // The cell as the picture shows it, upright, grey; empty when nothing is read.
    cv::Mat Crop(Square square) const;
    // "C4: 23 or 28?" and the values it offers, likeliest first (0 for empty).
    std::string Question(Square square) const;
    std::vector<int> Offered(Square square) const;

private:
    std::unique_ptr<scan::CellModel> model_;
    std::optional<scan::SheetReading> reading_;
    std::vector<scan::Answer> answers_;
    scan::Decoding decoding_;
    // What the decoding shows and asks, made again with it.
    scan::SheetView view_;
};

}  // namespace velmo

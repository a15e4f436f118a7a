#pragma once

#include <QByteArray>
#include <QRectF>
#include <optional>
#include <string>
#include <vector>

#include "scan/sheet_code.h"

class QPainter;

namespace velmo::qt {

// One blank scoresheet to print: in a tournament, the table's players and the code that names
// its game.
struct BlankSheet {
    std::string heading;
    std::string black;
    std::string white;
    std::optional<scan::SheetLabel> label;
};

// The sheet's grid in cells of the page: 17 mm each on A4, the grid's top left this many cells
// from the page's. The reader finds the grid by the four filled squares a cell diagonally out
// of its corners, 0.6 of a cell a side.
inline constexpr double kPrintCellMm = 17.0;
inline constexpr double kPrintGridLeft = (210.0 / kPrintCellMm - 8.0) / 2.0;
inline constexpr double kPrintGridTop = 3.2;

// Paints one sheet filling `page` (an A4 page's rectangle, any units).
void PaintBlankSheet(QPainter& painter, const QRectF& page, const BlankSheet& sheet);

// The sheets as a PDF, A4, one a page.
QByteArray BlankSheetsPdf(const std::vector<BlankSheet>& sheets);

}  // namespace velmo::qt

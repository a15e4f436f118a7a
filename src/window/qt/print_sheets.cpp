/*
 * Draws blank Othello scoresheets and gathers them into a PDF held in memory. BlankSheetsPdf opens
 * the document and one painter, then has PaintBlankSheet fill a page for each sheet in the order
 * given. Positions on the sheet are counted in grid cells and turned into page units by a single
 * scale, so the same drawing fits a rectangle of another resolution. Pen, brush and font carry
 * over from one step to the next, so each part sets what it needs before it draws.
 */
#include "window/qt/print_sheets.h"

#include <QBuffer>
#include <QFont>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace velmo::qt {

namespace {

QString Text(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

void PaintBlankSheet(QPainter& painter, const QRectF& page, const BlankSheet& sheet) {
    painter.save();
    painter.fillRect(page, Qt::white);
    // Page units in one cell, taken from the width alone: a page 2480 units wide gives 2480 * 17 /
    // 210, about 201. The height is not consulted, so a page of other proportions than A4 keeps
    // square cells but not the bottom margin.
    const double u = page.width() * kPrintCellMm / 210.0;
    const auto at = [&](double x, double y) {
        return QPointF(page.left() + x * u, page.top() + y * u);
    };
    const double gx = kPrintGridLeft;
    const double gy = kPrintGridTop;
    painter.setRenderHint(QPainter::Antialiasing);

    QFont font(QStringLiteral("DejaVu Sans"));
    // A font's pixel size must be above zero; on a very small page the cast would give 0.
    font.setPixelSize(std::max(1, static_cast<int>(u * 0.45)));
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(
        QRectF(at(gx - 1.0, 0.5), at(gx + 9.0, 1.4)), Qt::AlignLeft | Qt::AlignVCenter,
        sheet.heading.empty() ? QStringLiteral("Othello scoresheet") : Text(sheet.heading));
    if (sheet.label) {
        painter.drawText(
            QRectF(at(gx - 1.0, 0.5), at(gx + 9.0, 1.4)), Qt::AlignRight | Qt::AlignVCenter,
            QStringLiteral("Round %1 · Table %2").arg(sheet.label->round).arg(sheet.label->table));
    }

    // A pale grid, so that the numbers written in it stand out; lines centred where cells meet.
    const QColor pale(160, 160, 160);
    // Nine lines bound eight cells. The two outer ones are twice as thick, and their square caps
    // run half a width past the ends, which fills the corners of the frame.
    for (int i = 0; i <= 8; ++i) {
        QPen pen(pale, (i == 0 || i == 8 ? 0.05 : 0.025) * u);
        pen.setCapStyle(Qt::SquareCap);
        painter.setPen(pen);
        painter.drawLine(at(gx + i, gy), at(gx + i, gy + 8));
        painter.drawLine(at(gx, gy + i), at(gx + 8, gy + i));
    }
    painter.setPen(Qt::black);
    for (int i = 0; i < 8; ++i) {
        painter.drawText(QRectF(at(gx + i, gy - 0.65), at(gx + i + 1, gy - 0.1)), Qt::AlignCenter,
                         QString(QChar('A' + i)));
        painter.drawText(QRectF(at(gx - 0.65, gy + i), at(gx - 0.1, gy + i + 1)), Qt::AlignCenter,
                         QString::number(i + 1));
    }
    // The starting discs: black on E4 and D5, white on D4 and E5.
    for (const auto& [row, col, black] : {std::tuple{3, 3, false}, std::tuple{3, 4, true},
                                          std::tuple{4, 3, true}, std::tuple{4, 4, false}}) {
        // Row and column count from 0, so row 3, column 4 is E4, and the added half cell moves
        // from the cell's corner to its middle.
        const QPointF centre = at(gx + col + 0.5, gy + row + 0.5);
        painter.setPen(QPen(Qt::black, 0.05 * u));
        painter.setBrush(black ? QBrush(Qt::black) : QBrush(Qt::NoBrush));
        painter.drawEllipse(centre, 0.35 * u, 0.35 * u);
    }
    // With no outline the squares measure exactly 0.6 of a cell; a pen would widen them by its own
    // thickness.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    for (const double y : {gy - 1.0, gy + 9.0})
        for (const double x : {gx - 1.0, gx + 9.0})
            painter.drawRect(QRectF(at(x - 0.3, y - 0.3), at(x + 0.3, y + 0.3)));

    // The players and the result, to be written by hand or printed from the pairing.
    painter.setBrush(Qt::NoBrush);
    // The baseline of the first name line, in cells from the page's top: 3.2 + 10.1 = 13.3, below
    // the lower marks, which end at 12.5. The next two follow at 14.4 and 15.5.
    const double lines = gy + 10.1;
    const std::pair<const char*, const std::string*> fields[] = {
        {"Black", &sheet.black}, {"White", &sheet.white}, {"Result", nullptr}};
    for (std::size_t k = 0; k < std::size(fields); ++k) {
        const double y = lines + 1.1 * static_cast<double>(k);
        painter.setPen(Qt::black);
        painter.drawText(QRectF(at(gx - 1.0, y - 0.8), at(gx + 1.0, y)),
                         Qt::AlignLeft | Qt::AlignBottom, QString::fromLatin1(fields[k].first));
        // Result has no text to print, and an empty name prints nothing; either way the line below
        // is still drawn for writing by hand.
        if (fields[k].second != nullptr) {
            painter.drawText(QRectF(at(gx + 1.0, y - 0.8), at(gx + 5.5, y)),
                             Qt::AlignLeft | Qt::AlignBottom, Text(*fields[k].second));
        }
        painter.setPen(QPen(pale, 0.02 * u));
        painter.drawLine(at(gx + 1.0, y + 0.05), at(gx + 5.5, y + 0.05));
    }

    if (sheet.label) {
        const cv::Mat modules = scan::SheetCodeModules(scan::SheetCodeText(*sheet.label));
        // An empty matrix leaves the sheet without a code; the division below is then never
        // reached.
        if (!modules.empty()) {
            // Right of the name lines, inside the marks' width, with its quiet zone of white.
            const double side = 2.6;
            // Four blank modules on each side make the 8: a code 21 modules wide would share the
            // 2.6 cells among 29, about 0.09 of a cell each. The same 4 shifts each module drawn
            // below.
            const double module = side / (modules.cols + 8);
            const QPointF origin = at(gx + 9.3 - side, lines - 0.9);
            painter.setPen(Qt::NoPen);
            painter.setBrush(Qt::black);
            for (int y = 0; y < modules.rows; ++y)
                for (int x = 0; x < modules.cols; ++x)
                    if (modules.at<std::uint8_t>(y, x) != 0)
                        painter.drawRect(
                            QRectF(origin + QPointF((x + 4) * module * u, (y + 4) * module * u),
                                   QSizeF(module * u, module * u)));
        }
    }
    painter.restore();
}

// Page size, margins and resolution are set before the painter starts on the writer, since the
// page rectangle is measured from them.
QByteArray BlankSheetsPdf(const std::vector<BlankSheet>& sheets) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        // Without margins the writer's width is the full 210 mm of paper, which the cell scale
        // counts on.
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setResolution(300);
        writer.setTitle(QStringLiteral("Blank scoresheets"));
        writer.setCreator(QStringLiteral("Velmo"));
        QPainter painter(&writer);
        const QRectF page(0, 0, writer.width(), writer.height());
        for (std::size_t k = 0; k < sheets.size(); ++k) {
            // The painter starts on a first page of its own, so a new one is begun only between
            // sheets.
            if (k > 0) writer.newPage();
            PaintBlankSheet(painter, page, sheets[k]);
        }
    }
    // The inner block has ended by here: the painter is destroyed first, then the writer, which
    // completes the PDF in the buffer before the bytes are returned.
    return bytes;
}

}  // namespace velmo::qt

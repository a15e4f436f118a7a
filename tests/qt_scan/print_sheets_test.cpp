/*
 * Checks printed scoresheets from both ends: pages painted in memory are distorted like photos and
 * given to the grid finder and code reader, and PDFs written by the main window are opened and
 * their pages counted. Scans that open a table skip the pictures, because a ready-made reading is
 * put straight into the form's scan state and then shown. The helpers paint the page, work out
 * where its grid must lie, and build that reading. Window tests make their own fake platform,
 * window and temporary folder, so they share no state.
 */
#include "window/qt/print_sheets.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <fstream>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "fake_platform.h"
#include "scan/grid_finder.h"
#include "scan/sheet_code.h"
#include "sheets.h"
#include "window/form.h"
#include "window/qt/main_window.h"
#include "window/qt/tournament_menu.h"
#include "window/round_session.h"

using velmo::qt::BlankSheet;

namespace {

// The sheet painted at `width` pixels a page, in grey, as a scanner would give it.
cv::Mat Painted(const BlankSheet& sheet, int width) {
    // A4 proportions, with the fraction cut off: a width of 1240 gives a height of 1753.
    const int height = static_cast<int>(width * 297.0 / 210.0);
    QImage image(width, height, QImage::Format_Grayscale8);
    {
        // The inner scope ends the painter before the pixels are read below.
        QPainter painter(&image);
        velmo::qt::PaintBlankSheet(painter, QRectF(0, 0, width, height), sheet);
    }
    cv::Mat gray(height, width, CV_8U);
    // Copied row by row because QImage pads each row to a multiple of four bytes while this matrix
    // has no padding: a width of 1241 takes 1244 bytes a row in the image.
    for (int y = 0; y < height; ++y)
        std::memcpy(gray.ptr(y), image.constScanLine(y), static_cast<std::size_t>(width));
    return gray;
}

// The grid's corners on the painted page (A1's top left, H1, H8, A8).
std::vector<cv::Point2f> GridCorners(int width) {
    // One grid cell in pixels, from a page 210 mm wide. The left and top offsets are multiplied by
    // it too, so they count in cells, not millimetres.
    const float u = static_cast<float>(width * velmo::qt::kPrintCellMm / 210.0);
    const float x0 = static_cast<float>(velmo::qt::kPrintGridLeft) * u;
    const float y0 = static_cast<float>(velmo::qt::kPrintGridTop) * u;
    return {{x0, y0}, {x0 + 8 * u, y0}, {x0 + 8 * u, y0 + 8 * u}, {x0, y0 + 8 * u}};
}

// The sample game read with certainty from a printed sheet whose code names `label`.
velmo::scan::SheetReading LabelledReading(const velmo::scan::SheetLabel& label) {
    velmo::scan::SheetReading reading;
    reading.grid.found = true;
    reading.label = label;
    reading.warped =
        cv::Mat(8 * velmo::scan::kWarpCell, 8 * velmo::scan::kWarpCell, CV_8U, cv::Scalar(200));
    velmo::scan::CellReadings readings{};
    // Class 0 means an empty cell and class n means move n. The likely class gets 0.999 and the
    // sixty others share 0.001, so each cell's probabilities add up to 1. Values are stored as
    // logarithms.
    for (auto& cell : readings) cell.fill(std::log(0.001 / 60));
    for (auto& cell : readings) cell[0] = std::log(0.999);
    const std::vector<velmo::Square> moves = velmo::test::SquaresOf(velmo::test::kSampleGame);
    for (std::size_t i = 0; i < moves.size(); ++i) {
        // A played cell swaps its certainty from empty to its move; the first move has i = 0 and
        // so goes to class 1.
        auto& cell = readings[static_cast<std::size_t>(moves[i].Cell())];
        cell[0] = std::log(0.001 / 60);
        cell[i + 1] = std::log(0.999);
    }
    reading.readings = readings;
    reading.decoding = velmo::scan::Decode(readings);
    return reading;
}

// Counts the page objects in the raw bytes of the PDF. The closing \b keeps out the page tree's
// own "/Type /Pages", so a three-page file gives 3, not 4.
int Pages(const QByteArray& pdf) {
    return static_cast<int>(
        QString::fromLatin1(pdf).count(QRegularExpression(QStringLiteral("/Type\\s*/Page\\b"))));
}

}  // namespace

class PrintSheetsTest : public QObject {
    Q_OBJECT

private slots:
    // A phone photo of the printed sheet, turned about and seen at a slant: the reader finds the
    // grid upright where it was printed, and the code names the game.
    void APhotoOfThePrintedSheetIsFoundAndNamed() {
        const velmo::scan::SheetLabel label{"Autumn Open", 2, 7};
        const BlankSheet sheet{"Autumn Open", "Ann Lee", "Bo Chen", label};
        const int width = 1240;
        const cv::Mat page = Painted(sheet, width);
        const std::vector<cv::Point2f> grid = GridCorners(width);
        // Nearly upright, nearly upside down and about a quarter turn. Corners are compared in
        // printed order, so a grid found with the wrong corner as A1 fails.
        for (const double degrees : {4.0, 178.0, 93.0}) {
            const cv::Point2f middle(width / 2.0F, page.rows / 2.0F);
            cv::Mat turn = cv::getRotationMatrix2D(middle, degrees, 0.8);
            cv::Mat toPhoto = cv::Mat::eye(3, 3, CV_64F);
            // The 2×3 rotation fills the top two rows of a 3×3 matrix, since a slant needs the
            // third row.
            turn.copyTo(toPhoto(cv::Rect(0, 0, 3, 2)));
            // Points are divided by 1 + 0.00004·x, so the page's right edge, at x = 1240, shrinks
            // by about 5 % while the left edge keeps its scale.
            toPhoto.at<double>(2, 0) = 4e-5;  // a slant
            cv::Mat photo;
            cv::warpPerspective(page, photo, toPhoto, cv::Size(1500, 1500), cv::INTER_AREA,
                                cv::BORDER_CONSTANT, cv::Scalar(70));
            cv::GaussianBlur(photo, photo, cv::Size(), 1.0);
            std::vector<cv::Point2f> seen;
            // The same matrix that warped the page carries the printed corners into the photo,
            // which gives the expected positions.
            cv::perspectiveTransform(grid, seen, toPhoto);
            const velmo::scan::GridFinding finding = velmo::scan::FindGrid(photo);
            QVERIFY2(finding.found, finding.error.c_str());
            // The tolerance follows the grid's size in the photo: 1 % of its top edge, so 7 pixels
            // for an edge of 700.
            const double side = cv::norm(seen[1] - seen[0]);
            for (std::size_t i = 0; i < 4; ++i)
                QVERIFY2(cv::norm(finding.corners[i] - seen[i]) < 0.01 * side,
                         qPrintable(QStringLiteral("corner %1 at %2 %3, printed at %4 %5")
                                        .arg(i)
                                        .arg(finding.corners[i].x)
                                        .arg(finding.corners[i].y)
                                        .arg(seen[i].x)
                                        .arg(seen[i].y)));
            QCOMPARE(velmo::scan::FindSheetLabel(photo), std::optional(label));
        }
    }

    void ASheetOutsideATournamentHasNoCode() {
        QVERIFY(!velmo::scan::FindSheetLabel(Painted(BlankSheet{}, 1240)).has_value());
        // The grid is still found on the same page, so the missing label does not come from an
        // unreadable picture.
        QVERIFY(velmo::scan::FindGrid(Painted(BlankSheet{}, 1240)).found);
    }

    void TheMenuPrintsOneSheetOrATableEach() {
        velmo::test::FakePlatform platform;
        velmo::qt::MainWindow window(&platform);
        QVERIFY(window.Load());
        auto* print = window.findChild<QAction*>(QStringLiteral("mnuPrintSheets"));
        QVERIFY(print != nullptr);
        QCOMPARE(print->text(), QStringLiteral("Print blank scoresheets…"));

        QTemporaryDir folder;
        const QString alone = folder.filePath(QStringLiteral("alone.pdf"));
        // Printed before any tournament exists, hence a single page; after the import below, three
        // pairings give three pages.
        QVERIFY(window.PrintBlankSheets(alone));
        QFile file(alone);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray one = file.readAll();
        QVERIFY(one.startsWith("%PDF-"));
        QCOMPARE(Pages(one), 1);

        const QString csv = folder.filePath(QStringLiteral("round1.csv"));
        std::ofstream(csv.toStdString()) << "1,1,Ann Lee,Bo Chen\n1,2,Cy Diaz,Di Eng\n"
                                            "1,3,Ed Fox,Flo Gray\n";
        velmo::qt::TournamentMenu& menu = window.tournamentMenu();
        QVERIFY(menu.NewTournament(folder.filePath(QStringLiteral("t.velmo")),
                                   QStringLiteral("Autumn Open")));
        QVERIFY(menu.ImportPairings(csv));
        const QString round = folder.filePath(QStringLiteral("round.pdf"));
        QVERIFY(window.PrintBlankSheets(round));
        QFile written(round);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(Pages(written.readAll()), 3);
    }

    // In a tournament, a photo of a table's printed sheet opens that table before the numbers
    // fill it; a sheet of another tournament fills the game in hand.
    void APrintedSheetsCodeOpensItsTable() {
        velmo::test::FakePlatform platform;
        velmo::qt::MainWindow window(&platform);
        QVERIFY(window.Load());
        QTemporaryDir folder;
        const QString csv = folder.filePath(QStringLiteral("round1.csv"));
        std::ofstream(csv.toStdString()) << "1,1,Ann Lee,Bo Chen\n1,2,Cy Diaz,Di Eng\n"
                                            "1,3,Ed Fox,Flo Gray\n";
        velmo::qt::TournamentMenu& menu = window.tournamentMenu();
        QVERIFY(menu.NewTournament(folder.filePath(QStringLiteral("t.velmo")),
                                   QStringLiteral("Autumn Open")));
        QVERIFY(menu.ImportPairings(csv));
        velmo::Form& form = window.form();
        const velmo::RoundSession& session = menu.Session();
        QCOMPARE(session.Current(), 0);

        form.ScanState().Take(LabelledReading({"Autumn Open", 1, 3}));
        QVERIFY(form.ShowNewScan());
        // Current counts entries from 0, so table 3 is entry 2.
        QCOMPARE(session.Current(), 2);
        QCOMPARE(form.txtBlack().Text(), std::string("Ed Fox"));
        QCOMPARE(velmo::test::ReadSheet(form.Ref()),
                 velmo::test::SheetFromMoves(velmo::test::kSampleGame));

        // Round 1, table 1 exists here as well, so only the tournament's name can keep entry 2
        // open.
        form.ScanState().Take(LabelledReading({"Spring Open", 1, 1}));
        QVERIFY(form.ShowNewScan());
        QCOMPARE(session.Current(), 2);

        // The name and round match but there is no table 9: the scan is still shown, the open
        // entry stays, and the director is told.
        form.ScanState().Take(LabelledReading({"Autumn Open", 1, 9}));
        QVERIFY(form.ShowNewScan());
        QCOMPARE(session.Current(), 2);
        QCOMPARE(
            platform.messages.back(),
            std::string("the sheet is for round 1, table 9, which the tournament does not have"));
    }

    void AFileThatCannotBeWrittenIsNamed() {
        velmo::test::FakePlatform platform;
        velmo::qt::MainWindow window(&platform);
        QVERIFY(window.Load());
        QTemporaryDir folder;
        // The folder "none" is never created, so the file cannot be opened for writing.
        const QString path = folder.filePath(QStringLiteral("none/sheets.pdf"));
        QVERIFY(!window.PrintBlankSheets(path));
        QCOMPARE(platform.messages.size(), std::size_t{1});
        const std::string named = "cannot write " + path.toStdString() + ": ";
        // Only the start of the message is compared; the reason after the colon is left open.
        QVERIFY2(platform.messages[0].rfind(named, 0) == 0, platform.messages[0].c_str());
        QVERIFY(!QFile::exists(path));
    }
};

// Supplies a main that creates the application object the widgets need, then runs the private
// slots as tests.
QTEST_MAIN(PrintSheetsTest)
#include "print_sheets_test.moc"

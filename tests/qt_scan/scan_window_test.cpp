/*
 * Checks the scan command in the main window and the questions asked about numbers read with
 * doubt. No picture or network is involved: a reading is built by hand, given to the form's scan
 * state and shown, after which the question panel is answered with a key. The finished sheet must
 * equal the sample game.
 */
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QtTest>
#include <cmath>

#include "fake_platform.h"
#include "sheets.h"
#include "window/form.h"
#include "window/qt/grid_widget.h"
#include "window/qt/main_window.h"
#include "window/qt/scan_questions.h"

using velmo::Square;
using velmo::qt::MainWindow;

namespace {

// The sample game as a network would read it, the network unsure between 50 and 51 on H8 and
// H7 and leaning the wrong way.
velmo::scan::SheetReading AmbiguousReading() {
    velmo::scan::SheetReading reading;
    reading.grid.found = true;
    reading.warped =
        cv::Mat(8 * velmo::scan::kWarpCell, 8 * velmo::scan::kWarpCell, CV_8U, cv::Scalar(200));
    velmo::scan::CellReadings readings{};
    for (auto& cell : readings) cell.fill(std::log(0.05 / 60));
    // The values are logarithms of probabilities. Index 0 means an empty square and index n move
    // n; 0.95 plus sixty shares of 0.05/60 makes 1.
    for (auto& cell : readings) cell[0] = std::log(0.95);
    const std::vector<Square> moves = velmo::test::SquaresOf(velmo::test::kSampleGame);
    for (std::size_t i = 0; i < moves.size(); ++i) {
        auto& cell = readings[static_cast<std::size_t>(moves[i].Cell())];
        cell[0] = std::log(0.05 / 60);
        cell[i + 1] = std::log(0.95);
    }
    // Cells count along the rows, so 63 is H8 and 55 is H7. The right number gets 0.40 and the
    // wrong one 0.55 on both.
    readings[63][50] = readings[55][51] = std::log(0.4);
    readings[63][51] = readings[55][50] = std::log(0.55);
    reading.readings = readings;
    reading.decoding = velmo::scan::Decode(readings);
    return reading;
}

}  // namespace

class ScanWindowTest : public QObject {
    Q_OBJECT

private slots:
    void TheMenuCommandHasItsShortcut() {
        velmo::test::FakePlatform platform;
        MainWindow window(&platform);
        QVERIFY(window.Load());
        auto* read = window.findChild<QAction*>(QStringLiteral("mnuReadPicture"));
        QVERIFY(read != nullptr);
        QCOMPARE(read->text(), QStringLiteral("Read sheet from picture…"));
        QCOMPARE(read->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_I));
    }

    void UnsureCellsAreFramedAndAnsweredOneKeyEach() {
        velmo::test::FakePlatform platform;
        MainWindow window(&platform);
        QVERIFY(window.Load());
        window.show();
        velmo::Form& form = window.form();
        form.ScanState().Take(AmbiguousReading());
        QVERIFY(form.ShowScan());
        const std::vector<int> amber = window.ref().AmberCells();
        QCOMPARE(amber.size(), std::size_t{2});
        QVERIFY(window.scanQuestions().isVisible());
        const QString question = window.scanQuestions().QuestionText();
        // Either cell may be asked about first. The likelier number stands first, so H8 offers 51
        // before 50, and key 2 picks the right one in both cases.
        QVERIFY2(question == QStringLiteral("H8: 51 or 50?") ||
                     question == QStringLiteral("H7: 50 or 51?"),
                 qPrintable(question));
        // The second reading is the right one on either cell.
        QTest::keyClick(&window.scanQuestions(), Qt::Key_2);
        // One answer settles both cells: once 50 is placed, 51 is what remains for the other.
        QCOMPARE(velmo::test::ReadSheet(form.Ref()),
                 velmo::test::SheetFromMoves(velmo::test::kSampleGame));
        QVERIFY(window.ref().AmberCells().empty());
        QVERIFY(!window.scanQuestions().isVisible());
    }
};

QTEST_MAIN(ScanWindowTest)
#include "scan_window_test.moc"

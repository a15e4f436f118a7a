/*
 * Drives the main window from a scan reading to the finished sheet. Four of the tests hand results
 * over: the first checks only the menu command, the next three pass a hand-made reading to
 * ScanState().Take and then call ShowScan, which fills the sheet, frames the unsure cells and
 * opens the question panel, and the check panel too when the numbers make no game. The last test
 * goes the whole way from a photo through ReadPicture with the real model file. Take has to come
 * before ShowScan, and repairs may be looked at only once RepairsShown has returned true.
 */
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QSignalSpy>
#include <QtTest>
#include <cmath>
#include <filesystem>

#include "fake_platform.h"
#include "game_readings.h"
#include "sheets.h"
#include "window/form.h"
#include "window/qt/check_panel.h"
#include "window/qt/grid_widget.h"
#include "window/qt/main_window.h"
#include "window/qt/scan_questions.h"

using velmo::Square;
using velmo::qt::CheckPanel;
using velmo::qt::MainWindow;

namespace {

// The sample game as a network would read it, the network unsure between 50 and 51 on H8 and
// H7 and leaning the wrong way.
velmo::scan::SheetReading AmbiguousReading() {
    // The first index is the cell, row by row from A1, so 63 is H8 and 55 is H7; the second is the
    // number read there. H8 gets 51 at 0.55 and 50 at 0.4, and H7 the reverse. In the game H8 is
    // 50 and H7 is 51, so the likelier reading is wrong on both cells.
    velmo::scan::CellReadings readings = velmo::test::GameReadings(velmo::test::kSampleGame);
    readings[63][50] = readings[55][51] = std::log(0.4);
    readings[63][51] = readings[55][50] = std::log(0.55);
    return velmo::test::ReadingWith(readings);
}

// The sample game in a sure hand with one slip, move 30's cell read as 31 (31 is on its own cell
// too); move 12's digits are unsure, 12 or 17.
velmo::scan::SheetReading SlipReading() {
    velmo::scan::SheetReading reading;
    reading.grid.found = true;
    reading.warped =
        cv::Mat(8 * velmo::scan::kWarpCell, 8 * velmo::scan::kWarpCell, CV_8U, cv::Scalar(200));
    velmo::scan::CellReadings readings{};
    // Values are logarithms of probabilities: 0.0 means certain, and index 0 stands for a blank
    // cell. The floor is log(1e-12) because log(0) would be minus infinity. Cells that no move
    // fills stay surely blank.
    for (auto& cell : readings) {
        cell.fill(std::log(1e-12));
        cell[0] = 0.0;
    }
    const std::vector<Square> moves = velmo::test::SquaresOf(velmo::test::kSampleGame);
    for (std::size_t i = 0; i < moves.size(); ++i) {
        auto& cell = readings[static_cast<std::size_t>(moves[i].Cell())];
        cell.fill(std::log(1e-12));
        // Move numbers start at 1 while i starts at 0, so the first move is certain at index 1.
        cell[i + 1] = 0.0;
    }
    // The first two numbers exchanged: D6 cannot open a game, and both cells read firmly.
    std::swap(readings[static_cast<std::size_t>(moves[0].Cell())],
              readings[static_cast<std::size_t>(moves[1].Cell())]);
    // Element 11 is the twelfth move. Its certain 12 drops to 0.6 and 17 rises to 0.4, so 12 still
    // leads. Both numbers are set after the loop, which would otherwise fill over them.
    readings[static_cast<std::size_t>(moves[11].Cell())][12] = std::log(0.6);
    readings[static_cast<std::size_t>(moves[11].Cell())][17] = std::log(0.4);
    reading.readings = readings;
    // The decoding is made from the final readings, after the exchange and the unsure cell, so the
    // two fields agree.
    reading.decoding = velmo::scan::Decode(readings);
    return reading;
}

// The window must already own a child with this object name, since the result of findChild is
// dereferenced directly.
CheckPanel& PanelOf(MainWindow& window) {
    return *window.findChild<CheckPanel*>(QStringLiteral("checkPanel"));
}

// Waits for the check panel's repairs of the sheet as it last read it.
bool RepairsShown(CheckPanel& panel) {
    // The spy is connected before Searching is asked, so a signal sent from then on is recorded.
    // If no search is running there is nothing to wait for; otherwise wait runs the event loop for
    // up to 20 seconds and gives false when the time runs out.
    QSignalSpy shown(&panel, &CheckPanel::repairsShown);
    return !panel.Searching() || shown.wait(20000);
}

}  // namespace

// Qt Test runs each private slot as a test of its own. Each one builds its own platform and
// window, so no sheet or answer carries over. The platform is declared before the window, which is
// given its address, and is therefore destroyed after it.
class ScanWindowTest : public QObject {
    Q_OBJECT

private slots:
    void TheMenuCommandHasItsShortcut() {
        velmo::test::FakePlatform platform;
        MainWindow window(&platform);
        QVERIFY(window.Load());
        auto* read = window.findChild<QAction*>(QStringLiteral("mnuReadPicture"));
        // QVERIFY leaves the test when it fails, so the lines below never use a null action.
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
        // Either cell may be asked about first. In both texts the likelier number stands first,
        // which makes the wrong one answer 1 and the right one answer 2.
        QVERIFY2(question == QStringLiteral("H8: 51 or 50?") ||
                     question == QStringLiteral("H7: 50 or 51?"),
                 qPrintable(question));
        // The second reading is the right one on either cell.
        QTest::keyClick(&window.scanQuestions(), Qt::Key_2);
        // One key settles both cells: with 50 given to H8, only 51 is left for H7. That is why no
        // amber cell and no question remain.
        QCOMPARE(velmo::test::ReadSheet(form.Ref()),
                 velmo::test::SheetFromMoves(velmo::test::kSampleGame));
        QVERIFY(window.ref().AmberCells().empty());
        QVERIFY(!window.scanQuestions().isVisible());
        // A sure game needs no repair: the check panel stays shut.
        QVERIFY(!PanelOf(window).isVisible());
    }

    void TheCheckPanelOpenedByHandNeverCoversTheQuestions() {
        velmo::test::FakePlatform platform;
        MainWindow window(&platform);
        QVERIFY(window.Load());
        window.show();
        // Frame positions are compared below, so the window has to be really on screen first.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        velmo::Form& form = window.form();
        form.ScanState().Take(AmbiguousReading());
        QVERIFY(form.ShowScan());
        velmo::qt::ScanQuestions& questions = window.scanQuestions();
        QVERIFY(questions.isVisible());
        CheckPanel& panel = PanelOf(window);
        QVERIFY(!panel.isVisible());
        // Pending events are handled before measuring, so that moves and layouts set off by the
        // step before have taken effect. frameGeometry counts the title bar and borders, which
        // could overlap even where the contents do not.
        const auto apart = [&] {
            QCoreApplication::processEvents();
            return !questions.frameGeometry().intersects(panel.frameGeometry());
        };

        // A sure sheet's questions stand beside the window; Tools → Check sheet… opens the
        // panel where the questions are.
        window.findChild<QAction*>(QStringLiteral("mnuCheckSheet"))->trigger();
        QVERIFY(panel.isVisible());
        QVERIFY(questions.isVisible());
        QVERIFY2(apart(), qPrintable(QStringLiteral("questions %1,%2 %3x%4, panel %5,%6 %7x%8")
                                         .arg(questions.frameGeometry().x())
                                         .arg(questions.frameGeometry().y())
                                         .arg(questions.frameGeometry().width())
                                         .arg(questions.frameGeometry().height())
                                         .arg(panel.frameGeometry().x())
                                         .arg(panel.frameGeometry().y())
                                         .arg(panel.frameGeometry().width())
                                         .arg(panel.frameGeometry().height())));

        // Closed, the questions asked again beside the window, and the panel opened again at
        // the place it had.
        panel.hide();
        // Escape closes the questions without answering them. The cells are still unsure, so
        // Update has something to ask and shows the panel again.
        QTest::keyClick(&questions, Qt::Key_Escape);
        QVERIFY(!questions.isVisible());
        questions.Update();
        QVERIFY(questions.isVisible());
        window.findChild<QAction*>(QStringLiteral("mnuCheckSheet"))->trigger();
        QVERIFY(panel.isVisible());
        QVERIFY(apart());

        // The panel moved onto the questions: they step aside.
        panel.move(questions.frameGeometry().topLeft());
        // The move to the questions' own corner makes an overlap certain unless the questions
        // react to it. Their reaction may come through the event loop, which apart runs before it
        // compares.
        QVERIFY(apart());
    }

    void ASlipIsShownAsWrittenAndItsRepairsAreListed() {
        velmo::test::FakePlatform platform;
        MainWindow window(&platform);
        QVERIFY(window.Load());
        window.show();
        velmo::Form& form = window.form();
        form.ScanState().Take(SlipReading());
        QVERIFY(form.ShowScan());
        const std::vector<Square> moves = velmo::test::SquaresOf(velmo::test::kSampleGame);
        // The expected sheet is the right game with two cells overwritten: the first move's cell
        // shows 02 and the second's 01. The scan must show what was written and not correct it
        // silently.
        velmo::test::SheetTexts written = velmo::test::SheetFromMoves(velmo::test::kSampleGame);
        written[static_cast<std::size_t>(moves[0].Cell())] = "02";
        written[static_cast<std::size_t>(moves[1].Cell())] = "01";
        QCOMPARE(velmo::test::ReadSheet(form.Ref()), written);
        // Only the 12 or 17 cell is amber. The exchanged cells are wrong but were read firmly, so
        // they are a matter for the check panel and not for a question.
        QCOMPARE(window.ref().AmberCells(), std::vector<int>{moves[11].Cell()});
        QCOMPARE(window.scanQuestions().QuestionText(),
                 QString::fromStdString(moves[11].Name() + ": 12 or 17?"));

        CheckPanel& panel = PanelOf(window);
        QVERIFY(panel.isVisible());
        // Both panels are read at once: the questions never cover the repairs.
        QVERIFY(window.scanQuestions().isVisible());
        QVERIFY(!window.scanQuestions().frameGeometry().intersects(panel.frameGeometry()));
        // The search for repairs may still be running here, and Suggestions is looked at only
        // after it has reported.
        QVERIFY(RepairsShown(panel));
        QVERIFY(!panel.Suggestions().empty());
        // The likeliest repair gives the game back: the one slip undone.
        panel.ApplySelected();
        // The exchange is undone and the unsure cell keeps its 12, so the whole sheet matches the
        // game without the question being answered.
        QCOMPARE(velmo::test::ReadSheet(form.Ref()),
                 velmo::test::SheetFromMoves(velmo::test::kSampleGame));
    }

    void TheUnfinishedPhotoShowsItsFortyNumbersAndTheCheckPanelSaysSo() {
        // The process id in the name keeps test runs going on at the same time out of each other's
        // folder. overwrite_existing lets the copy succeed when a folder of the same name is still
        // there.
        const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                             ("velmo-scan-window-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder / "models");
        std::filesystem::copy_file(VELMO_MODEL_FILE, folder / "models" / "cells.onnx",
                                   std::filesystem::copy_options::overwrite_existing);
        velmo::test::FakePlatform platform;
        // Set before the window is built, so that loading already sees the folder with
        // models/cells.onnx in it.
        platform.directory = folder.string();
        {
            // The block ends the window's life before the folder with the model is removed.
            MainWindow window(&platform);
            QVERIFY(window.Load());
            window.show();
            velmo::Form& form = window.form();
            QVERIFY(form.ReadPicture(VELMO_TEST_DATA_DIR "/scan/sheet-04.jpg"));
            QVERIFY(platform.messages.empty());
            // The string holds 40 moves, the count that the diagnosis names below.
            QCOMPARE(velmo::test::ReadSheet(form.Ref()),
                     velmo::test::SheetFromMoves(
                         "F5D6C3D3C4F4F6F3E6E7F7C5B6B4A5B3B5C6E3A6E8A4D2E2C2F2G4G3G5H4C7D1B1D7G6H5"
                         "H6C1E1F1"));
            CheckPanel& panel = PanelOf(window);
            QVERIFY(panel.isVisible());
            QVERIFY(RepairsShown(panel));
            const QString diagnosis = panel.findChild<QLabel*>(QStringLiteral("diagnosis"))->text();
            // Only the start of the text is compared, so what follows it may change freely.
            QVERIFY2(diagnosis.startsWith(
                         QStringLiteral("The numbers end at 40 and the game is not over")),
                     qPrintable(diagnosis));
        }
        std::filesystem::remove_all(folder);
    }
};

// Supplies main with a QApplication, which the widgets need. The moc file is included after it
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(ScanWindowTest)
#include "scan_window_test.moc"

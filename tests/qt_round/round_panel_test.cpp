// The Tournament menu and the round panel on the real widgets, offscreen: a round's games typed
// and stored with Ctrl+Return, the panel following, the name boxes completing, and the workbook
// opened again in a new window with the games there.
#include "window/qt/round_panel.h"

#include <QAction>
#include <QApplication>
#include <QCompleter>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <fstream>

#include "fake_platform.h"
#include "sheets.h"
#include "tournament/workbook.h"
#include "window/form.h"
#include "window/qt/check_panel.h"
#include "window/qt/grid_widget.h"
#include "window/qt/main_window.h"
#include "window/qt/tournament_menu.h"
#include "window/qt/tournament_menu_dialog.h"
#include "window/round_session.h"

using velmo::qt::MainWindow;

namespace {

// Holds one main window with its fake platform. The platform is declared first because the
// window's constructor takes its address, and members are destroyed in reverse order, so the
// platform outlives the window.
struct Window {
    velmo::test::FakePlatform platform;
    MainWindow window{&platform};
    Window() {
        // qFatal ends the whole run. A QVERIFY here would only leave the constructor, and the test
        // would go on with a half-made window.
        if (!window.Load()) qFatal("the window did not load");
        window.show();
        window.activateWindow();
        // setFocus gives a widget the keyboard only in an active window, so the tests' later calls
        // to it rely on this wait.
        if (!QTest::qWaitForWindowActive(&window)) qFatal("the window did not become active");
    }
    QTableWidget& Table() { return window.tournamentMenu().Panel().Table(); }
    // Row and column count from 0, so table 1 is row 0. The cell must exist: item() gives null for
    // an empty one, and the text is read without a check.
    QString Cell(int row, int column) { return Table().item(row, column)->text(); }
    // The search goes down through all child widgets, so boxes inside the round panel are found as
    // well as those of the window itself. An unknown name gives null.
    QLineEdit* Edit(const char* name) {
        return window.findChild<QLineEdit*>(QString::fromLatin1(name));
    }
    // Types a game as a move string with Ok.
    void Moves(const char* moves) {
        // Only the text is set here; the click on Ok is what enters the game. Nothing is stored in
        // a workbook yet, which several tests depend on.
        Edit("strSequenza")->setText(QString::fromLatin1(moves));
        window.findChild<QPushButton*>(QStringLiteral("OkSeq"))->click();
    }
    void Key(int key) {
        // The key goes straight to the grid with Ctrl held, whichever widget has the focus at that
        // moment.
        QTest::keyClick(&window.ref(), static_cast<Qt::Key>(key), Qt::ControlModifier);
    }
};

// A full game of 60 moves, two characters each, which the window counts as 33-31. Tests needing an
// unfinished game use its opening moves, such as F5D6C3.
constexpr const char* kGame =
    "F5D6C3D3C4F4F6G5E6F7D7C5G3F3C6E7F8B4G6B6E8C7H4C8B3D2D8G8A4A5A3B5G4E3F2G2E2E1C1D1H1G1C2F1G7B2"
    "A1A2B1H8H7H6H5H2H3A6A7A8B7B8";

}  // namespace

// Each private slot is a test of its own that builds its own windows. They share the temporary
// folder, so every test picks file names that no other test uses.
class RoundPanelTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function, so a folder that could not be made fails the
    // test before any file is written.
    void init() { QVERIFY(folder.isValid()); }

    void typesARoundStoresItAndFindsItAgain() {
        const QString path = folder.filePath(QStringLiteral("autumn.velmo"));
        const QString csv = folder.filePath(QStringLiteral("round1.csv"));
        // The stream is a temporary that ends with this statement, which flushes and closes the
        // file before ImportPairings reads it. The first line is a header and makes no row: four
        // lines give three tables. The result column may be left out, as for tables 2 and 3.
        std::ofstream(csv.toStdString()) << "round,table,black,white,result\n"
                                            "1,1,Urano Kento,Ohno Tomohiro,33-31\n"
                                            "1,2,Ann Lee,Bo Chen\n"
                                            "1,3,Cy Diaz,Di Eng\n";
        {
            // The block ends this window's life, and with it its hold on the workbook, before the
            // file is opened again below. Without it the last part would meet the refusal that the
            // second window gets.
            Window w;
            velmo::qt::TournamentMenu& menu = w.window.tournamentMenu();
            // With no tournament open there is nowhere to store a game, so the action starts
            // disabled.
            QVERIFY(!w.window.findChild<QAction*>(QStringLiteral("mnuStoreNext"))->isEnabled());
            QVERIFY(menu.NewTournament(path, QStringLiteral("Autumn Open")));
            QVERIFY(menu.ImportPairings(csv));
            QVERIFY(menu.Panel().isVisible());
            QCOMPARE(w.Table().rowCount(), 3);
            QCOMPARE(w.Cell(0, 1), QStringLiteral("Urano Kento"));
            QCOMPARE(w.Cell(0, 3), QStringLiteral("33-31"));
            // A result brought in with the pairings does not count as a typed game: the row shows
            // 33-31 and still says there are no moves.
            QCOMPARE(w.Cell(0, 4), QStringLiteral("not typed"));
            // The pairing fills the names of the game not typed.
            QCOMPARE(w.Edit("txtBlack")->text(), QStringLiteral("Urano Kento"));

            w.window.ref().setFocus();
            w.Moves(kGame);
            w.Key(Qt::Key_Return);
            QCOMPARE(w.Cell(0, 4), QStringLiteral("sound"));
            // Storing also moves on: the row goes from 0 to 1, and the next line checks that the
            // sheet took the names of table 2.
            QCOMPARE(w.Table().currentRow(), 1);
            QCOMPARE(w.Edit("txtBlack")->text(), QStringLiteral("Ann Lee"));
            // A sound game is stored silently, with neither a message nor a beep.
            QVERIFY(w.platform.messages.empty());
            QCOMPARE(w.platform.beeps, 0);

            // The name boxes complete from the players.
            QCompleter* completer = w.Edit("txtWhite")->completer();
            QVERIFY(completer != nullptr);
            // The prefix is in small letters and the name is not, so the match must ignore case.
            completer->setCompletionPrefix(QStringLiteral("ohno"));
            QCOMPARE(completer->currentCompletion(), QStringLiteral("Ohno Tomohiro"));

            // A game that breaks off after three moves can still be stored; the table marks it as
            // not sound. The name changed by hand replaces the one from the pairing in the same
            // row.
            w.Moves("F5D6C3");
            w.Edit("txtWhite")->setText(QStringLiteral("Bo Chen-Walker"));
            w.Key(Qt::Key_Return);
            QCOMPARE(w.Cell(1, 2), QStringLiteral("Bo Chen-Walker"));
            QCOMPARE(w.Cell(1, 4), QStringLiteral("not sound"));
            // A new name joins the list.
            completer->setCompletionPrefix(QStringLiteral("walker"));
            QCOMPARE(completer->currentCompletion(), QStringLiteral("Bo Chen-Walker"));

            // Ctrl+PgUp goes back to table 2 with its sheet as stored.
            w.Key(Qt::Key_PageUp);
            QCOMPARE(w.Table().currentRow(), 1);
            QCOMPARE(w.Edit("strSequenza")->text(), QStringLiteral("F5D6C3"));
            w.Key(Qt::Key_PageDown);
            QCOMPARE(w.Table().currentRow(), 2);

            // A click on a row opens its game.
            QTest::mouseClick(w.Table().viewport(), Qt::LeftButton, {},
                              w.Table().visualItemRect(w.Table().item(0, 0)).center());
            QCOMPARE(w.Edit("txtWhite")->text(), QStringLiteral("Ohno Tomohiro"));
            QCOMPARE(w.Edit("Text1")->text(), QStringLiteral("60: 33-31"));

            // A second window cannot change the workbook the first holds.
            Window second;
            QVERIFY(!second.window.tournamentMenu().OpenTournament(path));
            QCOMPARE(second.platform.messages.size(), std::size_t{1});
            QVERIFY(second.platform.messages.front().find("open in another window") !=
                    std::string::npos);
        }
        // A fresh window shares no memory with the first, so names and states shown here can only
        // come from the file.
        Window again;
        QVERIFY(again.window.OpenFile(path));
        QCOMPARE(again.Table().rowCount(), 3);
        QCOMPARE(again.Cell(0, 4), QStringLiteral("sound"));
        QCOMPARE(again.Cell(1, 4), QStringLiteral("not sound"));
        QCOMPARE(again.Cell(2, 4), QStringLiteral("not typed"));
    }

    void thePaperResultGoesWithItsGameAndNoOther() {
        const QString path = folder.filePath(QStringLiteral("result.velmo"));
        const QString csv = folder.filePath(QStringLiteral("result.csv"));
        // There is no header line this time, and both lines are pairings. Only table 1 has a
        // result, so the box must change when the table changes.
        std::ofstream(csv.toStdString()) << "1,1,Ann Lee,Bo Chen,33-31\n1,2,Cy Diaz,Di Eng\n";
        Window w;
        QVERIFY(w.window.tournamentMenu().NewTournament(path, QStringLiteral("T")));
        QVERIFY(w.window.tournamentMenu().ImportPairings(csv));
        QLineEdit* result = w.Edit("paperResult");
        QVERIFY(result != nullptr);
        QCOMPARE(result->text(), QStringLiteral("33-31"));

        w.window.ref().setFocus();
        w.Moves(kGame);
        // 40-24 differs from the pairing's 33-31 and also from what the moves count to, so the
        // cell can show it only if the text of the box was stored.
        result->setText(QStringLiteral("40-24"));
        w.Key(Qt::Key_Return);
        QCOMPARE(w.Cell(0, 3), QStringLiteral("40-24"));
        QCOMPARE(w.Table().currentRow(), 1);
        // Table 2 has no result. Had 40-24 stayed in the box, the next store would have written it
        // to the wrong game.
        QCOMPARE(result->text(), QString());

        w.Key(Qt::Key_PageUp);
        QCOMPARE(result->text(), QStringLiteral("40-24"));
        // New starts another sheet: the result stays with the game it was written for.
        QTest::mouseClick(w.window.findChild<QPushButton*>(QStringLiteral("Reset")),
                          Qt::LeftButton);
        QCOMPARE(result->text(), QString());
        QVERIFY(w.platform.messages.empty());
    }

    void exportsTheGameInHandWithTheOthers() {
        const QString path = folder.filePath(QStringLiteral("export.velmo"));
        const QString csv = folder.filePath(QStringLiteral("export.csv"));
        std::ofstream(csv.toStdString()) << "1,1,Ann Lee,Bo Chen\n1,2,Cy Diaz,Di Eng\n";
        Window w;
        velmo::qt::TournamentMenu& menu = w.window.tournamentMenu();
        QVERIFY(menu.NewTournament(path, QStringLiteral("Autumn Open")));
        QVERIFY(menu.ImportPairings(csv));
        w.window.ref().setFocus();
        w.Moves(kGame);
        w.Key(Qt::Key_Return);
        // Table 2 typed, not stored: the export stores it first.
        w.Moves("F5D6C3");
        const QString out = folder.filePath(QStringLiteral("round.pgn"));
        // The sheet of table 2 is still unstored here. Export writes it to the workbook first,
        // which the changed state in row 1 shows, and then writes both games.
        QVERIFY(menu.Export(out, velmo::records::Format::Pgn));
        QVERIFY(w.platform.messages.empty());
        QCOMPARE(w.Cell(1, 4), QStringLiteral("not sound"));
        QFile file(out);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString pgn = QString::fromUtf8(file.readAll());
        QVERIFY(pgn.contains(QStringLiteral("[Black \"Ann Lee\"]")));
        // Games come out in table order. indexOf gives -1 for missing text, and the first game was
        // found just above, so this comparison also proves that the second one is there.
        QVERIFY(pgn.indexOf(QStringLiteral("[Black \"Cy Diaz\"]")) >
                pgn.indexOf(QStringLiteral("[Black \"Ann Lee\"]")));
        QVERIFY(pgn.contains(QStringLiteral("[Event \"Autumn Open\"]")));

        // A file that cannot be written is named; the workbook keeps its games.
        const QString nowhere = folder.filePath(QStringLiteral("missing/round.ggf"));
        QVERIFY(!menu.Export(nowhere, velmo::records::Format::Ggf));
        QCOMPARE(w.platform.messages.size(), std::size_t{1});
        QVERIFY(QString::fromStdString(w.platform.messages.front()).startsWith(nowhere));
        // Two games: table 1 stored with the key, table 2 by the first export.
        QCOMPARE(menu.Session().Workbook()->GameCount(), 2);
    }

    void pagesThroughAFileOfGamesAndImportsThem() {
        const QString games = folder.filePath(QStringLiteral("round.tsv"));
        // Fields are separated by tabs under a header line. The second game has two tabs in a row,
        // which leaves its result empty.
        std::ofstream(games.toStdString()) << "moves\tresult\tevent\tblack\twhite\n"
                                           << kGame << "\t33-31\tOpen\tUrano Kento\tOhno Tomohiro\n"
                                           << "F5D6C3\t\tOpen\tCy Diaz\tDi Eng\n";
        const QString path = folder.filePath(QStringLiteral("into.velmo"));
        // The returned value is not kept, so whatever it holds is released at the end of this
        // statement, before the window opens the same file to import into it.
        QVERIFY(velmo::tournament::Workbook::Create(path.toStdString(), {"Into", "", "", ""}));

        Window w;
        velmo::qt::TournamentMenu& menu = w.window.tournamentMenu();
        QAction* importInto =
            w.window.findChild<QAction*>(QStringLiteral("mnuImportIntoTournament"));
        // The action depends on a file of games being shown: off in an empty window, on after the
        // file opens, and off again once the panel shows the tournament.
        QVERIFY(!importInto->isEnabled());
        QVERIFY(w.window.OpenFile(games));
        QVERIFY(menu.Panel().isVisible());
        QCOMPARE(w.Table().rowCount(), 2);
        // The first column tells the two kinds of list apart: "Game" for a file of games, "Table"
        // for a tournament, as checked after the import.
        QCOMPARE(w.Table().horizontalHeaderItem(0)->text(), QStringLiteral("Game"));
        QCOMPARE(menu.Panel().findChild<QLabel*>(QStringLiteral("roundTitle"))->text(),
                 QStringLiteral("round.tsv (read-only)"));
        QCOMPARE(w.Edit("txtBlack")->text(), QStringLiteral("Urano Kento"));
        QCOMPARE(w.Edit("paperResult")->text(), QStringLiteral("33-31"));
        QVERIFY(importInto->isEnabled());
        QVERIFY(!w.window.findChild<QAction*>(QStringLiteral("mnuExport"))->isEnabled());

        w.window.ref().setFocus();
        w.Key(Qt::Key_PageDown);
        QCOMPARE(w.Edit("txtBlack")->text(), QStringLiteral("Cy Diaz"));
        QCOMPARE(w.Table().currentRow(), 1);

        // The import also changes what the panel shows, from the read-only file to the tournament.
        // Each game brings its players, so no pairings are needed beforehand.
        QVERIFY(menu.ImportIntoTournament(path));
        QVERIFY(w.platform.messages.empty());
        QVERIFY(!importInto->isEnabled());
        QCOMPARE(w.Table().horizontalHeaderItem(0)->text(), QStringLiteral("Table"));
        QCOMPARE(w.Table().rowCount(), 2);
        QCOMPARE(w.Cell(1, 1), QStringLiteral("Cy Diaz"));
        QCOMPARE(menu.Session().Workbook()->GameCount(), 2);

        // A file of one game only fills the sheet.
        const QString one = folder.filePath(QStringLiteral("one.tsv"));
        std::ofstream(one.toStdString()) << "moves\tresult\tevent\tblack\twhite\n"
                                         << "F5F6\t\tOpen\tAnn Lee\tBo Chen\n";
        Window single;
        QVERIFY(single.window.OpenFile(one));
        QCOMPARE(single.Edit("txtBlack")->text(), QStringLiteral("Ann Lee"));
        // With a single game there is nothing to page through, so the panel stays hidden.
        QVERIFY(!single.window.tournamentMenu().Panel().isVisible());
    }

    void theTournamentsPlaceAndDaysAreAskedAndKept() {
        velmo::qt::TournamentDialog dialog(QStringLiteral("New tournament"), {}, nullptr);
        auto field = [&](const char* name) {
            return dialog.findChild<QLineEdit*>(QString::fromLatin1(name));
        };
        // The spaces around the name are there to be trimmed: Info() below gives it without them.
        field("tournamentName")->setText(QStringLiteral(" Autumn Open "));
        field("tournamentPlace")->setText(QStringLiteral("Lyon"));
        field("tournamentStart")->setText(QStringLiteral("2026-10-03"));
        field("tournamentEnd")->setText(QStringLiteral("2026-10-02"));
        dialog.show();
        // accept() is called directly instead of running the dialog with exec(), so the test keeps
        // control and can look at the dialog after a refusal.
        dialog.accept();
        // A last day before the first keeps the dialog open, saying why.
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("tournamentProblem"))->text(),
                 QStringLiteral("The last day comes before the first."));
        field("tournamentEnd")->setText(QStringLiteral("2026-10-04"));
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        const velmo::tournament::TournamentInfo info = dialog.Info();
        // The extra parentheses are needed: the preprocessor does not treat braces as grouping, so
        // the commas inside them would split the macro's arguments.
        QCOMPARE(info, (velmo::tournament::TournamentInfo{"Autumn Open", "Lyon", "2026-10-03",
                                                          "2026-10-04"}));

        const QString path = folder.filePath(QStringLiteral("days.velmo"));
        const QString csv = folder.filePath(QStringLiteral("days.csv"));
        std::ofstream(csv.toStdString()) << "1,1,Ann Lee,Bo Chen\n";
        Window w;
        velmo::qt::TournamentMenu& menu = w.window.tournamentMenu();
        QVERIFY(
            !w.window.findChild<QAction*>(QStringLiteral("mnuTournamentProperties"))->isEnabled());
        QVERIFY(menu.NewTournament(path, info));
        QVERIFY(
            w.window.findChild<QAction*>(QStringLiteral("mnuTournamentProperties"))->isEnabled());
        QCOMPARE(menu.Session().Workbook()->Info(), info);
        velmo::tournament::TournamentInfo renamed = info;
        renamed.name = "Autumn Open 2026";
        QVERIFY(menu.SetProperties(renamed));
        QCOMPARE(menu.Panel().findChild<QLabel*>(QStringLiteral("roundTitle"))->text(),
                 QStringLiteral("Autumn Open 2026"));
        // The text has the right form, but February has no 30th day, so the check must know the
        // calendar. The workbook keeps its earlier first day after the refusal.
        renamed.startDate = "2026-02-30";
        QVERIFY(!menu.SetProperties(renamed));
        QCOMPARE(w.platform.messages.back(),
                 std::string("The first day \"2026-02-30\" is not a day written YYYY-MM-DD."));
        QCOMPARE(menu.Session().Workbook()->Info().startDate, std::string("2026-10-03"));

        // Another tournament made: the game in hand is stored first.
        QVERIFY(menu.ImportPairings(csv));
        w.window.ref().setFocus();
        w.Moves("F5D6");
        // The game typed just above was not stored by key. Making the other tournament has to
        // write it to the old workbook before letting that go.
        QVERIFY(menu.NewTournament(folder.filePath(QStringLiteral("other.velmo")),
                                   QStringLiteral("Other")));
        // Read straight from the file, not through the window, which by now holds the other
        // tournament.
        auto again =
            velmo::tournament::Workbook::Open(path.toStdString(), velmo::tournament::Access::Read);
        QVERIFY(again);
        QVERIFY(again.workbook->Game(1, 1).has_value());
        QCOMPARE(again.workbook->Game(1, 1)->moves, std::string("F5D6"));
    }

    void aRepairChosenInTheCheckPanelIsStoredInItsWords() {
        const QString path = folder.filePath(QStringLiteral("repair.velmo"));
        const QString csv = folder.filePath(QStringLiteral("repair.csv"));
        std::ofstream(csv.toStdString()) << "1,1,Urano Kento,Ohno Tomohiro,33-31\n";
        Window w;
        velmo::qt::TournamentMenu& menu = w.window.tournamentMenu();
        QVERIFY(menu.NewTournament(path, QStringLiteral("T")));
        QVERIFY(menu.ImportPairings(csv));
        // Moves 3 and 4 (C3 and D3) swapped on the paper.
        std::array<std::string, 64> slipped = velmo::test::SheetFromMoves(kGame);
        // The sheet lists squares row by row, eight to a row, from 0. C3 is 2 * 8 + 2 = 18 and D3
        // is 19, so the swap puts each move's number on the other's square.
        std::swap(slipped[18], slipped[19]);
        velmo::qt::CheckPanel& check = w.window.checkPanel();
        check.show();
        QVERIFY(w.window.form().OpenSheet(slipped, "Urano Kento", "Ohno Tomohiro", "T"));
        check.SetPaperResult(QStringLiteral("33-31"));
        // The search for repairs goes on while events are handled, so the test waits for its end,
        // at most 20 seconds, before it reads the list.
        QVERIFY(QTest::qWaitFor([&] { return !check.Searching(); }, 20000));
        auto* repairs = check.findChild<QListWidget*>(QStringLiteral("repairs"));
        QVERIFY(repairs != nullptr && repairs->count() > 0);
        // The list's first line is the repair's words, then its number.
        QString first = repairs->item(0)->text().section(QLatin1Char('\n'), 0, 0);
        // Takes everything after the first ". ", so "1. a. b" gives "a. b" and words that contain
        // the separator stay whole. The text is read before the repair is applied, so the later
        // comparison does not depend on what the list shows then.
        first = first.section(QStringLiteral(". "), 1);
        repairs->setCurrentRow(0);
        check.ApplySelected();
        // Row 2, column 2 is C3, counted from 0. It holds 03 again, so the repair changed the
        // sheet itself.
        QCOMPARE(w.window.form().Ref().TextMatrix(2, 2), std::string("03"));

        w.window.activateWindow();
        // Activation is asynchronous, and the check panel was shown in between. The wait makes
        // sure that the main window is active before the grid asks for the focus.
        QVERIFY(QTest::qWaitFor([&] { return QApplication::activeWindow() == &w.window; }));
        w.window.ref().setFocus();
        w.Key(Qt::Key_Return);
        QCOMPARE(w.Cell(0, 4), QStringLiteral("repaired"));
        const auto stored = menu.Session().Workbook()->Game(1, 1);
        QVERIFY(stored.has_value());
        // Comparing whole vectors also proves that exactly one repair was stored.
        QCOMPARE(stored->repairs, std::vector<std::string>{first.toStdString()});
    }

    void changingTheRoundStoresTheGameInHandFirst() {
        const QString path = folder.filePath(QStringLiteral("rounds.velmo"));
        const QString csv = folder.filePath(QStringLiteral("rounds.csv"));
        std::ofstream(csv.toStdString()) << "1,1,Ann Lee,Bo Chen\n1,2,Cy Diaz,Di Eng\n"
                                            "2,1,Ann Lee,Cy Diaz\n";
        Window w;
        velmo::qt::TournamentMenu& menu = w.window.tournamentMenu();
        QVERIFY(menu.NewTournament(path, QStringLiteral("T")));
        QVERIFY(menu.ImportPairings(csv));
        auto* round = menu.Panel().findChild<QSpinBox*>(QStringLiteral("roundNumber"));
        QVERIFY(round != nullptr);
        QCOMPARE(round->value(), 1);

        // Typed at table 1, not stored: round 2 is shown, and the game went into the workbook.
        w.window.ref().setFocus();
        w.Moves("F5D6C3");
        // The spin box signals its change within this call, so the store and the switch to round 2
        // are done when it returns.
        round->setValue(2);
        QCOMPARE(w.Edit("txtWhite")->text(), QStringLiteral("Cy Diaz"));
        QCOMPARE(w.Table().rowCount(), 1);
        const auto stored = menu.Session().Workbook()->Game(1, 1);
        QVERIFY(stored.has_value());
        QCOMPARE(stored->moves, std::string("F5D6C3"));

        // Back in round 1, table 1's sheet is there as typed.
        round->setValue(1);
        QCOMPARE(w.Cell(0, 4), QStringLiteral("not sound"));
        // The row is clicked so that the check does not depend on which table the panel opens on
        // returning to a round.
        QTest::mouseClick(w.Table().viewport(), Qt::LeftButton, {},
                          w.Table().visualItemRect(w.Table().item(0, 0)).center());
        QCOMPARE(w.Edit("strSequenza")->text(), QStringLiteral("F5D6C3"));
        QCOMPARE(w.window.form().Ref().TextMatrix(2, 2), std::string("03"));

        // A store that fails keeps the round and the game in hand, and the panel says why.
        w.Moves(kGame);
        // "33-" lacks its second number, so the store fails. The round change must then be undone:
        // the box returns to 1, and the typed moves stay on the sheet while the workbook keeps the
        // older F5D6C3.
        w.Edit("paperResult")->setText(QStringLiteral("33-"));
        round->setValue(2);
        QCOMPARE(round->value(), 1);
        QCOMPARE(menu.Session().Round(), 1);
        QCOMPARE(w.Edit("txtBlack")->text(), QStringLiteral("Ann Lee"));
        QCOMPARE(w.Edit("strSequenza")->text(), QString::fromLatin1(kGame));
        QVERIFY(menu.Panel()
                    .findChild<QLabel*>(QStringLiteral("roundMessage"))
                    ->text()
                    .contains(QStringLiteral("the game was not stored")));
        QCOMPARE(menu.Session().Workbook()->Game(1, 1)->moves, std::string("F5D6C3"));

        // Another round's pairings brought in show that round: the game typed is stored first.
        w.Edit("paperResult")->setText(QString());
        const QString more = folder.filePath(QStringLiteral("round3.csv"));
        std::ofstream(more.toStdString()) << "3,1,Bo Chen,Di Eng\n";
        QVERIFY(menu.ImportPairings(more));
        QCOMPARE(round->value(), 3);
        QCOMPARE(menu.Session().Workbook()->Game(1, 1)->moves, std::string(kGame));
    }

    void refusesAPairingsListWithAProblemAndNamesTheLine() {
        const QString path = folder.filePath(QStringLiteral("bad.velmo"));
        const QString csv = folder.filePath(QStringLiteral("bad.csv"));
        std::ofstream(csv.toStdString()) << "1,1,A,B\n1,1,C,D\n";
        Window w;
        QVERIFY(w.window.tournamentMenu().NewTournament(path, QStringLiteral("T")));
        QVERIFY(!w.window.tournamentMenu().ImportPairings(csv));
        QCOMPARE(w.platform.messages.size(), std::size_t{1});
        QCOMPARE(QString::fromStdString(w.platform.messages.front()),
                 csv + QStringLiteral(":2: round 1 table 1 again (first on line 1)\nNothing was "
                                      "imported."));
        // The first line was good by itself, yet it is not taken in either: a list is imported
        // whole or not at all.
        QCOMPARE(w.Table().rowCount(), 0);
    }

private:
    // Made once with the test object and shared by all the tests; the folder and its files are
    // removed when that object is destroyed.
    QTemporaryDir folder;
};

// Provides main() with a QApplication, which widgets need, and runs the private slots. The class
// is defined in a source file, so the moc output has to be included after it.
QTEST_MAIN(RoundPanelTest)
#include "round_panel_test.moc"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "fake_platform.h"
#include "rules/replay.h"
#include "sheets.h"
#include "text/number_text.h"
#include "verification/verification.h"
#include "window/form.h"
#include "window/qt/check_panel.h"
#include "window/qt/grid_widget.h"
#include "window/qt/main_window.h"

using velmo::qt::CheckPanel;
using velmo::qt::GridWidget;
using velmo::qt::MainWindow;
using velmo::test::SheetTexts;

namespace {

// A window on the fake platform, loaded, shown and active, so its shortcuts work.
struct Window {
    velmo::test::FakePlatform platform;
    MainWindow window{&platform};

    Window() {
        if (!window.Load()) qFatal("the window did not load");
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window)) qFatal("the window did not become active");
    }

    velmo::CellGrid& Ref() { return window.form().Ref(); }
    GridWidget& RefWidget() { return window.ref(); }
    CheckPanel& Panel() { return window.checkPanel(); }
    QAction* Action(const char* name) {
        return window.findChild<QAction*>(QString::fromLatin1(name));
    }
    template <typename W>
    W* PanelChild(const char* name) {
        return Panel().findChild<W*>(QString::fromLatin1(name));
    }
    QString Summary() { return window.findChild<QLineEdit*>(QStringLiteral("Text1"))->text(); }
    QString Moves() { return window.findChild<QLineEdit*>(QStringLiteral("strSequenza"))->text(); }
    SheetTexts Sheet() { return velmo::test::ReadSheet(Ref()); }

    // Digits typed on the sheet as a user types them: each key pressed and let go.
    void Type(const char* keys) {
        for (const char* k = keys; *k != '\0'; ++k) {
            QTest::keyClick(&RefWidget(), Qt::Key(Qt::Key_0 + (*k - '0')));
        }
    }

    void Write(const SheetTexts& texts) {
        velmo::test::WriteSheet(Ref(), texts);
        window.form().Verify_Click();
        if (!Searched()) qFatal("the search did not end");
    }

    // True once the panel shows the repairs of the sheet as it last read it (at once when it
    // searches nothing).
    bool Searched() {
        return QTest::qWaitFor([this] { return !Panel().Searching(); }, 20000);
    }

    // Ctrl+K on the sheet; true once the panel is the active window and shows its repairs. (A
    // window that belongs to the active one counts as active itself, so QTest's wait for that
    // would not wait.)
    bool OpenPanel() {
        QTest::keyClick(&RefWidget(), Qt::Key_K, Qt::ControlModifier);
        return QTest::qWaitFor([this] { return QApplication::activeWindow() == &Panel(); }) &&
               Searched();
    }

    bool ActivateMain() {
        window.activateWindow();
        return QTest::qWaitFor([this] { return QApplication::activeWindow() == &window; });
    }
};

// The first game of the 2024 tournaments, as the recorder wrote it with two moves swapped: the
// two numbers from `first` on whose swap stops the replay.
struct BrokenSheet {
    velmo::test::TournamentGame game;
    SheetTexts texts;
    int swapped = 0;
    int firstCell = 0;   // the cell that holds `swapped` on the paper
    int secondCell = 0;  // and the one that holds swapped + 1
    int stopNumber = 0;  // the number where the replay stops, on one of the two cells
    int stopCell = 0;
    int otherCell = 0;
};

BrokenSheet SwappedMoves(int first) {
    BrokenSheet broken;
    const auto games =
        velmo::test::ReadTournamentGames(VELMO_TEST_DATA_DIR "/tournament-games-2024.tsv");
    if (games.empty()) qFatal("no tournament games");
    broken.game = games.front();
    const SheetTexts played = velmo::test::SheetFromMoves(broken.game.moves);
    for (int k = first; k < 59; ++k) {
        SheetTexts texts = played;
        int a = -1;
        int b = -1;
        for (int i = 0; i < 64; ++i) {
            if (velmo::NumberValue(texts[i]) == k) a = i;
            if (velmo::NumberValue(texts[i]) == k + 1) b = i;
        }
        std::swap(texts[a], texts[b]);
        velmo::SheetNumbers numbers{};
        for (int i = 0; i < 64; ++i) numbers[i] = velmo::NumberValue(texts[i]);
        const velmo::Replay replay = velmo::ReplaySheet(numbers);
        if (replay.movesPlayed < 60) {
            broken.texts = texts;
            broken.swapped = k;
            broken.firstCell = b;
            broken.secondCell = a;
            const bool stopsOnFirst = replay.stopNumber == k;
            broken.stopNumber = replay.stopNumber;
            broken.stopCell = stopsOnFirst ? b : a;
            broken.otherCell = stopsOnFirst ? a : b;
            return broken;
        }
    }
    qFatal("no swap stops the replay");
}

bool IsFrameRed(const QColor& c) { return c.red() > 180 && c.green() < 80 && c.blue() < 80; }

// Whether the sheet as drawn shows a red frame on a cell: its left edge, just inside.
bool DrawnFramed(GridWidget& grid, int cell) {
    const QImage image = grid.grab().toImage();
    const QRect rect = grid.Geometry().CellRect(cell / 8, cell % 8);
    const qreal ratio = image.devicePixelRatio();
    return IsFrameRed(image.pixelColor(QPoint(rect.left() + 1, rect.center().y()) * ratio));
}

// What a double click delivers: press, release, the second press as a double click, release.
// (QTest's own leaves out the second press, and the list then takes it for a single click.)
void DoubleClick(QWidget* widget, const QPoint& p) {
    const QPointF local(p);
    const QPointF global = widget->mapToGlobal(local);
    const auto send = [&](QEvent::Type type, Qt::MouseButtons buttons) {
        QMouseEvent event(type, local, global, Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &event);
    };
    send(QEvent::MouseButtonPress, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    send(QEvent::MouseButtonPress, Qt::LeftButton);
    send(QEvent::MouseButtonDblClick, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
}

std::string SquareName(int cell) { return velmo::Square::At(cell / 8, cell % 8).Name(); }

// A search that answers what the test says and notes what it was asked. It runs on the panel's
// search thread, hence the lock.
struct ScriptedSearch {
    std::mutex mutex;
    velmo::repair::SearchResult answer;
    std::vector<std::optional<velmo::DiscCount>> papers;

    CheckPanel::Search Function() {
        return [this](const velmo::SheetNumbers&, const velmo::repair::SearchOptions& options) {
            const std::lock_guard lock(mutex);
            papers.push_back(options.paper);
            return answer;
        };
    }
    std::vector<std::optional<velmo::DiscCount>> Papers() {
        const std::lock_guard lock(mutex);
        return papers;
    }
    void Clear() {
        const std::lock_guard lock(mutex);
        papers.clear();
    }
    void SetRanOut(bool ranOut) {
        const std::lock_guard lock(mutex);
        answer.budgetRanOut = ranOut;
    }
};

// The sample game with moves 11 to 60 written in reverse order: no game lies within five slips
// of it, and the search takes most of its second to find that out.
SheetTexts HopelessSheet() {
    SheetTexts texts = velmo::test::SheetFromMoves(velmo::test::kSampleGame);
    for (std::string& text : texts) {
        const std::int64_t number = velmo::NumberValue(text);
        if (number > 10)
            text = QStringLiteral("%1").arg(71 - number, 2, 10, QChar(u'0')).toStdString();
    }
    return texts;
}

// The sheet's numbers in one text, which names the sheet a repair was found for.
std::string SheetLabel(const velmo::SheetNumbers& numbers) {
    std::string label;
    for (const std::int64_t n : numbers) label += std::to_string(n) + ' ';
    return label;
}

std::string SheetLabel(const SheetTexts& texts) {
    velmo::SheetNumbers numbers{};
    for (std::size_t i = 0; i < 64; ++i) numbers[i] = velmo::NumberValue(texts[i]);
    return SheetLabel(numbers);
}

// A search that waits at a gate the test opens one search at a time, whatever the cancel says,
// and then answers one repair whose summary names the sheet it was asked about: the late answer
// of a sheet read before the last.
struct GatedSearch {
    std::mutex mutex;
    std::condition_variable changed;
    int let = 0;
    int started = 0;
    int returned = 0;
    std::vector<bool> cancelled;

    CheckPanel::Search Function() {
        return [this](const velmo::SheetNumbers& numbers,
                      const velmo::repair::SearchOptions& options) {
            std::unique_lock lock(mutex);
            const int mine = started++;
            changed.notify_all();
            changed.wait(lock, [&] { return let > mine; });
            cancelled.push_back(options.cancel != nullptr && options.cancel->load());
            ++returned;
            changed.notify_all();
            velmo::repair::SearchResult result;
            result.suggestions.emplace_back();
            result.suggestions.back().summary = SheetLabel(numbers);
            return result;
        };
    }
    void Let(int count) {
        {
            const std::lock_guard lock(mutex);
            let = count;
        }
        changed.notify_all();
    }
    // These block the window's thread, which then handles no event.
    void WaitStarted(int count) {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return started >= count; });
    }
    void WaitReturned(int count) {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return returned >= count; });
    }
    bool Cancelled(std::size_t search) {
        const std::lock_guard lock(mutex);
        return search < cancelled.size() && cancelled[search];
    }
};

// A search that runs until it is cancelled, and notes that it stopped: without the cancel it
// would never end.
struct EndlessSearch {
    std::atomic<int> started{0};
    std::atomic<int> stopped{0};

    CheckPanel::Search Function() {
        return [this](const velmo::SheetNumbers&, const velmo::repair::SearchOptions& options) {
            ++started;
            while (options.cancel == nullptr || !options.cancel->load()) std::this_thread::yield();
            ++stopped;
            return velmo::repair::SearchResult{};
        };
    }
};

}  // namespace

class PanelTest : public QObject {
    Q_OBJECT

private slots:
    void editAndToolsMenus();
    void undoIsGreyedUntilThereIsSomethingToUndo();
    void shortcutsNeverBeep_data();
    void shortcutsNeverBeep();
    void greyedShortcutsNeverBeepEither();
    void otherKeysWithCtrlStillReachTheSheet();
    void aModifierLetGoBeforeTheKeyDoesNotBeep();
    void undoAndRedoOverEveryChangeOfTheSheet();
    void anOpenedFileIsUndoneLikeAnyChange();

    void panelOpensBesideTheWindowOnTheBestRepair();
    void returnAppliesTheRepairAndUndoTakesItBack();
    void doubleClickAppliesToo();
    void aSheetChangedSinceTheCheckIsCheckedAgainFirst();
    void panelFollowsEveryVerification();
    void redFramesOnlyWhileThePanelIsOpen();
    void duplicatesAreFramed();
    void paperResultBox_data();
    void paperResultBox();
    void searchThatFindsNothingSaysWhy();
    void newAndAnOpenedGameClearThePapersResult();
    void theWindowKeepsTurningWhileAHopelessSheetIsSearched();
    void aSheetChangedMidSearchNeverShowsTheStaleRepairs();
    void closingThePanelMidSearchStopsTheSearch();
    void theWindowClosedMidSearchGoesAtOnce();
    void repairsOnTheirWayToAWindowGoneAreDropped();
};

void PanelTest::editAndToolsMenus() {
    Window w;
    const QList<QAction*> top = w.window.menuBar()->actions();
    // File, Edit, Tools, Tournament.
    QCOMPARE(top.size(), 4);
    const QList<QAction*> edit = top[1]->menu()->actions();
    QCOMPARE(edit.size(), 2);
    QCOMPARE(edit[0], w.Action("mnuUndo"));
    QCOMPARE(edit[0]->text(), QStringLiteral("Undo"));
    QCOMPARE(edit[0]->shortcuts(), QList<QKeySequence>({QKeySequence(QStringLiteral("Ctrl+Z"))}));
    QCOMPARE(edit[1]->text(), QStringLiteral("Redo"));
    QCOMPARE(edit[1]->shortcuts(),
             QList<QKeySequence>({QKeySequence(QStringLiteral("Ctrl+Shift+Z")),
                                  QKeySequence(QStringLiteral("Ctrl+Y"))}));
    const QList<QAction*> tools = top[2]->menu()->actions();
    QCOMPARE(tools.size(), 3);
    QCOMPARE(tools[0]->text(), QStringLiteral("Check sheet…"));
    QCOMPARE(tools[0]->shortcuts(), QList<QKeySequence>({QKeySequence(QStringLiteral("Ctrl+K"))}));
    QCOMPARE(tools[1]->text(), QStringLiteral("Read sheet from picture…"));
    QCOMPARE(tools[1]->shortcuts(), QList<QKeySequence>({QKeySequence(QStringLiteral("Ctrl+I"))}));
    QCOMPARE(tools[2]->text(), QStringLiteral("Print blank scoresheets…"));
    // The File menu keeps its commands without shortcuts.
    for (QAction* item : top[0]->menu()->actions()) QVERIFY(item->shortcuts().isEmpty());
}

void PanelTest::undoIsGreyedUntilThereIsSomethingToUndo() {
    Window w;
    QAction* undo = w.Action("mnuUndo");
    QAction* redo = w.Action("mnuRedo");
    QVERIFY(!undo->isEnabled());
    QVERIFY(!redo->isEnabled());
    w.Type("1");
    QVERIFY(undo->isEnabled());
    w.Type("2");
    undo->trigger();
    QVERIFY(!undo->isEnabled());
    QVERIFY(redo->isEnabled());
    redo->trigger();
    QVERIFY(undo->isEnabled());
    QVERIFY(!redo->isEnabled());
}

void PanelTest::shortcutsNeverBeep_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    const int ctrl = Qt::ControlModifier;
    QTest::newRow("Ctrl+Z") << int(Qt::Key_Z) << ctrl;
    QTest::newRow("Ctrl+Y") << int(Qt::Key_Y) << ctrl;
    QTest::newRow("Ctrl+Shift+Z") << int(Qt::Key_Z) << (ctrl | int(Qt::ShiftModifier));
    QTest::newRow("Ctrl+K") << int(Qt::Key_K) << ctrl;
}

void PanelTest::shortcutsNeverBeep() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    Window w;
    // Something to undo and to redo, so every shortcut has work to do.
    w.Type("12");
    w.Type("13");
    w.Action("mnuUndo")->trigger();
    const int beeps = w.platform.beeps;
    int triggered = 0;
    for (QAction* action : w.window.findChildren<QAction*>()) {
        connect(action, &QAction::triggered, action, [&triggered] { ++triggered; });
    }
    QTest::keyClick(&w.RefWidget(), Qt::Key(key), Qt::KeyboardModifiers::fromInt(modifiers));
    QCOMPARE(triggered, 1);
    QCOMPARE(w.platform.beeps, beeps);
}

void PanelTest::greyedShortcutsNeverBeepEither() {
    Window w;
    // Nothing to undo or redo: the shortcuts take nothing, and still are no keys of the sheet.
    QTest::keyClick(&w.RefWidget(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(&w.RefWidget(), Qt::Key_Y, Qt::ControlModifier);
    QTest::keyClick(&w.RefWidget(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(w.platform.beeps, 0);
    QCOMPARE(w.Sheet(), velmo::test::SheetFromRows({}));
    // And typing goes on as before.
    w.Type("12");
    QCOMPARE(QString::fromStdString(w.Ref().TextMatrix(0, 0)), QStringLiteral("12"));
}

void PanelTest::otherKeysWithCtrlStillReachTheSheet() {
    Window w;
    // Ctrl+A is no shortcut: the A and the Ctrl let go beep, as any key that is no digit.
    QTest::keyClick(&w.RefWidget(), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(w.platform.beeps, 2);
    // Ctrl pressed and let go alone beeps as before, also right after a shortcut.
    QTest::keyClick(&w.RefWidget(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(&w.RefWidget(), Qt::Key_Control);
    QCOMPARE(w.platform.beeps, 3);
    // And a digit typed with Ctrl held is a digit.
    QTest::keyClick(&w.RefWidget(), Qt::Key_7, Qt::ControlModifier);
    QCOMPARE(QString::fromStdString(w.Ref().TextMatrix(0, 0)), QStringLiteral(" 7"));
}

void PanelTest::aModifierLetGoBeforeTheKeyDoesNotBeep() {
    Window w;
    w.Type("12");
    // Ctrl and Z go down, Ctrl comes up first, then Z.
    QTest::keyPress(&w.RefWidget(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(QString::fromStdString(w.Ref().TextMatrix(0, 0)), QStringLiteral("  "));
    QTest::keyRelease(&w.RefWidget(), Qt::Key_Control);
    QTest::keyRelease(&w.RefWidget(), Qt::Key_Z);
    QCOMPARE(w.platform.beeps, 0);
    // Held down, Ctrl+Z repeats; the repeats and the last release are the shortcut's too.
    w.Type("1234");
    QTest::keyPress(&w.RefWidget(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyRelease(&w.RefWidget(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(w.platform.beeps, 0);
    QCOMPARE(QString::fromStdString(w.Ref().TextMatrix(0, 0)), QStringLiteral("12"));
}

void PanelTest::undoAndRedoOverEveryChangeOfTheSheet() {
    Window w;
    GridWidget& ref = w.RefWidget();
    QAction* undo = w.Action("mnuUndo");
    QAction* redo = w.Action("mnuRedo");

    // A move string entered with Ok: undone, the sheet is verified as it was.
    w.window.findChild<QLineEdit*>(QStringLiteral("strSequenza"))
        ->setText(QStringLiteral("f5d6c3"));
    QTest::mouseClick(w.window.findChild<QPushButton*>(QStringLiteral("OkSeq")), Qt::LeftButton);
    QCOMPARE(w.Summary(), QStringLiteral("3: 5-2"));
    const SheetTexts afterOk = w.Sheet();

    // A renumbering with a right click on F5, the cell of move 1.
    QTest::mouseRelease(&ref, Qt::RightButton, Qt::NoModifier,
                        ref.Geometry().CellRect(4, 5).center());
    QCOMPARE(QString::fromStdString(w.Ref().TextMatrix(4, 5)), QStringLiteral(" 2"));
    undo->trigger();
    QCOMPARE(w.Sheet(), afterOk);

    // New, then undo: the game is back, verified.
    QTest::mouseClick(w.window.findChild<QPushButton*>(QStringLiteral("Reset")), Qt::LeftButton);
    QCOMPARE(w.Summary(), QStringLiteral("0: 2-2"));
    QTest::keyClick(&ref, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(w.Sheet(), afterOk);
    QCOMPARE(w.Summary(), QStringLiteral("3: 5-2"));
    QCOMPARE(w.Moves(), QStringLiteral("F5D6C3"));

    // Undo of the move string: an empty sheet, verified again.
    QTest::keyClick(&ref, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(w.Summary(), QStringLiteral("0: 2-2"));
    QCOMPARE(w.Sheet(), velmo::test::SheetFromRows({}));
    QVERIFY(!undo->isEnabled());
    QTest::keyClick(&ref, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(w.Summary(), QStringLiteral("3: 5-2"));
    QTest::keyClick(&ref, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(w.Summary(), QStringLiteral("0: 2-2"));
    QVERIFY(!redo->isEnabled());
    QCOMPARE(w.platform.beeps, 0);
}

void PanelTest::anOpenedFileIsUndoneLikeAnyChange() {
    Window w;
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("game.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("F5D6C3D3\r\n");
    file.close();
    QVERIFY(w.window.OpenFile(path));
    QCOMPARE(w.Summary(), QStringLiteral("4: 4-4"));
    QTest::keyClick(&w.RefWidget(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(w.Summary(), QStringLiteral("0: 2-2"));
    QCOMPARE(w.Sheet(), velmo::test::SheetFromRows({}));
    QTest::keyClick(&w.RefWidget(), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(w.Summary(), QStringLiteral("4: 4-4"));
    QCOMPARE(w.platform.beeps, 0);
}

void PanelTest::panelOpensBesideTheWindowOnTheBestRepair() {
    Window w;
    const BrokenSheet broken = SwappedMoves(25);
    w.Write(broken.texts);
    QVERIFY(!w.Panel().isVisible());
    // Narrow enough for the test's screen to have room on the right.
    w.Panel().resize(240, 300);
    QVERIFY(w.OpenPanel());
    QVERIFY(!w.Panel().isModal());
    QVERIFY(w.Panel().frameGeometry().left() > w.window.frameGeometry().right());
    QCOMPARE(w.Panel().frameGeometry().top(), w.window.frameGeometry().top());
    QCOMPARE(w.Panel().windowTitle(), QStringLiteral("Check sheet"));

    const QString diagnosis = w.PanelChild<QLabel>("diagnosis")->text();
    const QString stop = QStringLiteral("Move %1 on ").arg(broken.stopNumber);
    QVERIFY2(diagnosis.contains(stop), qPrintable(diagnosis));

    auto* repairs = w.PanelChild<QListWidget>("repairs");
    QVERIFY(repairs->count() > 0);
    QCOMPARE(repairs->currentRow(), 0);
    QVERIFY(repairs->currentItem()->isSelected());
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(repairs));
    // The best repair puts the two numbers back and says so in words.
    const QString first = repairs->item(0)->text();
    QVERIFY2(first.contains(QString::fromStdString(SquareName(broken.firstCell))) &&
                 first.contains(QString::fromStdString(SquareName(broken.secondCell))),
             qPrintable(first));
    QVERIFY2(
        first.contains(
            QStringLiteral("60: %1-%2").arg(broken.game.blackScore).arg(broken.game.whiteScore)),
        qPrintable(first));
    // The sheet keeps taking keys while the panel is open: it is not modal.
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

void PanelTest::returnAppliesTheRepairAndUndoTakesItBack() {
    Window w;
    const BrokenSheet broken = SwappedMoves(25);
    w.Write(broken.texts);
    const QString brokenSummary = w.Summary();
    QVERIFY(w.OpenPanel());
    auto* repairs = w.PanelChild<QListWidget>("repairs");
    QVERIFY(!w.Panel().Suggestions().empty());
    const velmo::repair::Suggestion best = w.Panel().Suggestions().front();

    QTest::keyClick(repairs, Qt::Key_Return);
    QVERIFY(w.Searched());
    QCOMPARE(w.Summary(), QString::fromStdString(best.summary));
    QCOMPARE(w.Moves(), QString::fromStdString(broken.game.moves));
    // Ordinary cell edits: the two cells now hold their moves as two-digit texts.
    QCOMPARE(velmo::NumberValue(w.Ref().TextArray(broken.firstCell)), broken.swapped + 1);
    QCOMPARE(velmo::NumberValue(w.Ref().TextArray(broken.secondCell)), broken.swapped);
    // The panel read the repaired sheet again.
    QCOMPARE(repairs->count(), 0);
    QVERIFY(w.PanelChild<QLabel>("diagnosis")
                ->text()
                .startsWith(QStringLiteral("Nothing to put right")));

    // Ctrl+Z from the panel: the sheet as it was, verified.
    QTest::keyClick(repairs, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(w.Searched());
    QCOMPARE(w.Sheet(), broken.texts);
    QCOMPARE(w.Summary(), brokenSummary);
    QVERIFY(repairs->count() > 0);
    QCOMPARE(w.platform.beeps, 0);
    // Redo applies it again.
    QTest::keyClick(repairs, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(w.Moves(), QString::fromStdString(broken.game.moves));
}

void PanelTest::doubleClickAppliesToo() {
    Window w;
    const BrokenSheet broken = SwappedMoves(40);
    w.Write(broken.texts);
    QVERIFY(w.OpenPanel());
    auto* repairs = w.PanelChild<QListWidget>("repairs");
    QVERIFY(repairs->count() > 0);
    const QPoint centre = repairs->visualItemRect(repairs->item(0)).center();
    // One click only selects.
    QTest::mouseClick(repairs->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    QCOMPARE(w.Sheet(), broken.texts);
    DoubleClick(repairs->viewport(), centre);
    QCOMPARE(w.Moves(), QString::fromStdString(broken.game.moves));
    w.Action("mnuUndo")->trigger();
    QCOMPARE(w.Sheet(), broken.texts);
}

void PanelTest::aSheetChangedSinceTheCheckIsCheckedAgainFirst() {
    Window w;
    const BrokenSheet broken = SwappedMoves(25);
    w.Write(broken.texts);
    QVERIFY(w.OpenPanel());
    auto* repairs = w.PanelChild<QListWidget>("repairs");
    // The recorder's 25 and 26 put back by hand on the sheet, not verified.
    w.Ref().SetTextArray(broken.firstCell, QString::number(broken.swapped + 1).toStdString());
    w.Ref().SetTextArray(broken.secondCell, QString::number(broken.swapped).toStdString());
    const SheetTexts typed = w.Sheet();
    QVERIFY(repairs->count() > 0);
    QTest::keyClick(repairs, Qt::Key_Return);
    QVERIFY(w.Searched());
    // Nothing of another sheet's repair is written; the panel shows the sheet as it is now.
    QCOMPARE(w.Sheet(), typed);
    QCOMPARE(repairs->count(), 0);
    QVERIFY(w.PanelChild<QLabel>("searchStatus")->text().contains(QStringLiteral("changed")));
    QVERIFY(!w.Action("mnuUndo")->isEnabled());
}

void PanelTest::panelFollowsEveryVerification() {
    Window w;
    ScriptedSearch search;
    w.Panel().SetSearch(search.Function());
    const BrokenSheet broken = SwappedMoves(25);
    w.Write(broken.texts);
    QVERIFY(w.OpenPanel());
    const std::size_t opened = search.Papers().size();
    QVERIFY(opened >= 1);
    auto* diagnosis = w.PanelChild<QLabel>("diagnosis");
    QVERIFY(diagnosis->text().contains(QStringLiteral("Move %1 on ").arg(broken.stopNumber)));

    // Typing is no verification; Verify, New and undo each are.
    QVERIFY(w.ActivateMain());
    w.Ref().SetRow(0);
    w.Ref().SetCol(0);
    w.Type("7");
    QVERIFY(w.Searched());
    QCOMPARE(search.Papers().size(), opened);
    QTest::mouseClick(w.window.findChild<QPushButton*>(QStringLiteral("Verify")), Qt::LeftButton);
    QVERIFY(w.Searched());
    QCOMPARE(search.Papers().size(), opened + 1);
    QTest::mouseClick(w.window.findChild<QPushButton*>(QStringLiteral("Reset")), Qt::LeftButton);
    QVERIFY(w.Searched());
    QCOMPARE(search.Papers().size(), opened + 2);
    QVERIFY2(!diagnosis->text().contains(QStringLiteral("Move %1 on ").arg(broken.stopNumber)),
             qPrintable(diagnosis->text()));
    w.Action("mnuUndo")->trigger();
    QVERIFY(w.Searched());
    QCOMPARE(search.Papers().size(), opened + 3);
    QVERIFY(diagnosis->text().contains(QStringLiteral("Move %1 on ").arg(broken.stopNumber)));

    // Closed, it reads nothing.
    w.Panel().close();
    QTest::mouseClick(w.window.findChild<QPushButton*>(QStringLiteral("Verify")), Qt::LeftButton);
    QVERIFY(w.Searched());
    QCOMPARE(search.Papers().size(), opened + 3);
}

void PanelTest::redFramesOnlyWhileThePanelIsOpen() {
    Window w;
    ScriptedSearch search;
    w.Panel().SetSearch(search.Function());
    const BrokenSheet broken = SwappedMoves(25);
    w.Write(broken.texts);
    const int stopCell = broken.stopCell;
    QVERIFY(w.RefWidget().FramedCells().empty());
    QVERIFY(!DrawnFramed(w.RefWidget(), stopCell));

    QVERIFY(w.OpenPanel());
    QCOMPARE(w.RefWidget().FramedCells(), std::vector<int>{stopCell});
    QVERIFY(DrawnFramed(w.RefWidget(), stopCell));
    QVERIFY(!DrawnFramed(w.RefWidget(), broken.otherCell));

    // Escape closes the panel, and the frame goes with it. The keyboard is back on the sheet
    // when Escape is let go: that release is the panel's, no key of the sheet.
    QTest::keyPress(w.PanelChild<QListWidget>("repairs"), Qt::Key_Escape);
    QVERIFY(!w.Panel().isVisible());
    QTest::keyRelease(&w.RefWidget(), Qt::Key_Escape);
    QCOMPARE(w.platform.beeps, 0);
    // Escape on the sheet itself beeps as it always did.
    QTest::keyClick(&w.RefWidget(), Qt::Key_Escape);
    QCOMPARE(w.platform.beeps, 1);
    QVERIFY(w.RefWidget().FramedCells().empty());
    QVERIFY(!DrawnFramed(w.RefWidget(), stopCell));
}

void PanelTest::duplicatesAreFramed() {
    Window w;
    ScriptedSearch search;
    w.Panel().SetSearch(search.Function());
    // F5 D6 C3, with 2 written on C3 as well as on D6.
    w.Write(velmo::test::SheetFromRows({
        ".. .. .. .. .. .. .. ..",  //
        ".. .. .. .. .. .. .. ..",  //
        ".. .. 02 .. .. .. .. ..",  //
        ".. .. .. .. .. .. .. ..",  //
        ".. .. .. .. .. 01 .. ..",  //
        ".. .. .. 02 .. .. .. ..",
    }));
    QVERIFY(w.OpenPanel());
    const std::vector<int> framed = w.RefWidget().FramedCells();
    QVERIFY2(std::find(framed.begin(), framed.end(), 18) != framed.end(), "C3");
    QVERIFY2(std::find(framed.begin(), framed.end(), 43) != framed.end(), "D6");
    QVERIFY(DrawnFramed(w.RefWidget(), 18));
    QVERIFY(DrawnFramed(w.RefWidget(), 43));
    QVERIFY(!DrawnFramed(w.RefWidget(), 37));
    QVERIFY(w.PanelChild<QLabel>("diagnosis")->text().contains(QStringLiteral("C3")));
}

void PanelTest::paperResultBox_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<int>("black");
    QTest::addColumn<int>("white");
    QTest::newRow("a result") << "33-31" << true << 33 << 31;
    QTest::newRow("blanks around") << " 31 - 33 " << true << 31 << 33;
    QTest::newRow("a colon") << "33:31" << false << 0 << 0;
    QTest::newRow("more than the board") << "70-0" << false << 0 << 0;
    QTest::newRow("letters") << "abc" << false << 0 << 0;
    QTest::newRow("nothing") << "" << true << -1 << -1;
}

void PanelTest::paperResultBox() {
    QFETCH(QString, text);
    QFETCH(bool, readable);
    QFETCH(int, black);
    QFETCH(int, white);
    Window w;
    ScriptedSearch search;
    w.Panel().SetSearch(search.Function());
    w.Write(SwappedMoves(25).texts);
    QVERIFY(w.OpenPanel());
    auto* box = w.PanelChild<QLineEdit>("paperResult");
    auto* error = w.PanelChild<QLabel>("resultError");
    // A bad result first, so that each row shows the error going away as well as coming.
    box->setFocus();
    box->setText(QStringLiteral("33:31"));
    QTest::keyClick(box, Qt::Key_Return);
    QVERIFY(error->isVisible());
    QVERIFY(w.Searched());

    box->setText(text);
    search.Clear();
    QTest::keyClick(box, Qt::Key_Return);
    QVERIFY(w.Searched());
    const std::vector<std::optional<velmo::DiscCount>> papers = search.Papers();
    QCOMPARE(papers.size(), std::size_t{1});
    QCOMPARE(error->isVisible(), !readable);
    if (!readable) {
        QVERIFY2(error->text().contains(QStringLiteral("without it")), qPrintable(error->text()));
        QVERIFY(!papers[0].has_value());
    } else if (black < 0) {
        QVERIFY(!papers[0].has_value());
    } else {
        QVERIFY(papers[0].has_value());
        QCOMPARE(papers[0]->black, black);
        QCOMPARE(papers[0]->white, white);
    }
    // The result stays with the later verifications.
    QTest::mouseClick(w.window.findChild<QPushButton*>(QStringLiteral("Verify")), Qt::LeftButton);
    QVERIFY(w.Searched());
    QCOMPARE(search.Papers().back(), papers.front());
}

void PanelTest::searchThatFindsNothingSaysWhy() {
    Window w;
    ScriptedSearch search;
    search.answer.budgetRanOut = true;
    w.Panel().SetSearch(search.Function());
    w.Write(SwappedMoves(25).texts);
    QVERIFY(w.OpenPanel());
    auto* status = w.PanelChild<QLabel>("searchStatus");
    QVERIFY2(status->text().contains(QStringLiteral("ran out of time")),
             qPrintable(status->text()));
    search.SetRanOut(false);
    w.Panel().Refresh();
    QVERIFY(w.Searched());
    QVERIFY2(status->text().contains(QStringLiteral("No repair")), qPrintable(status->text()));
    // Return on an empty list applies nothing.
    const SheetTexts before = w.Sheet();
    QTest::keyClick(w.PanelChild<QListWidget>("repairs"), Qt::Key_Return);
    QCOMPARE(w.Sheet(), before);
    QVERIFY(!w.Action("mnuUndo")->isEnabled());
    // A sound sheet needs none.
    w.Write(velmo::test::SheetFromMoves(SwappedMoves(25).game.moves));
    QVERIFY2(status->text().contains(QStringLiteral("needs no repair")),
             qPrintable(status->text()));
}

void PanelTest::newAndAnOpenedGameClearThePapersResult() {
    Window w;
    ScriptedSearch search;
    w.Panel().SetSearch(search.Function());
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("game.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("F5D6C3D3\r\n");
    file.close();
    QVERIFY(w.OpenPanel());
    auto* box = w.PanelChild<QLineEdit>("paperResult");
    auto* error = w.PanelChild<QLabel>("resultError");
    // Each way to a new sheet, once after a readable result and once after one in red.
    const std::vector<std::pair<const char*, std::function<void()>>> replacements = {
        {"New",
         [&] {
             QTest::mouseClick(w.window.findChild<QPushButton*>(QStringLiteral("Reset")),
                               Qt::LeftButton);
         }},
        {"an opened game", [&] { QVERIFY(w.window.OpenFile(path)); }},
    };
    for (const auto& [what, replace] : replacements) {
        for (const char* typed : {"33-31", "33:31"}) {
            w.Write(SwappedMoves(25).texts);
            box->setFocus();
            box->setText(QString::fromLatin1(typed));
            QTest::keyClick(box, Qt::Key_Return);
            QVERIFY(w.Searched());
            QVERIFY(!search.Papers().empty());
            QCOMPARE(search.Papers().back().has_value(), std::string(typed) == "33-31");
            search.Clear();
            replace();
            QVERIFY2(box->text().isEmpty(), what);
            QVERIFY2(!error->isVisible(), what);
            // The new sheet's verification searched without the old result.
            QVERIFY(w.Searched());
            QVERIFY2(!search.Papers().empty(), what);
            QVERIFY2(!search.Papers().back().has_value(), what);
            // And so do the verifications after it.
            QTest::mouseClick(w.window.findChild<QPushButton*>(QStringLiteral("Verify")),
                              Qt::LeftButton);
            QVERIFY(w.Searched());
            QVERIFY2(!search.Papers().back().has_value(), what);
        }
    }
}

void PanelTest::theWindowKeepsTurningWhileAHopelessSheetIsSearched() {
    Window w;
    QVERIFY(w.OpenPanel());
    QVERIFY(w.ActivateMain());
    velmo::test::WriteSheet(w.Ref(), HopelessSheet());
    auto* status = w.PanelChild<QLabel>("searchStatus");
    auto* repairs = w.PanelChild<QListWidget>("repairs");

    int ticksWhileSearching = 0;
    QTimer ticker;
    ticker.setInterval(10);
    connect(&ticker, &QTimer::timeout, &w.window, [&] {
        if (w.Panel().Searching()) ++ticksWhileSearching;
    });
    ticker.start();
    QTest::mouseClick(w.window.findChild<QPushButton*>(QStringLiteral("Verify")), Qt::LeftButton);
    // Verify is back at once, the search under way, and the panel says so.
    QVERIFY(w.Panel().Searching());
    QVERIFY2(status->text().contains(QStringLiteral("Searching")), qPrintable(status->text()));
    QCOMPARE(repairs->count(), 0);
    // The sheet takes keys meanwhile.
    w.Ref().SetRow(0);
    w.Ref().SetCol(1);
    w.Type("9");
    QCOMPARE(QString::fromStdString(w.Ref().TextMatrix(0, 1)), QStringLiteral(" 9"));

    QVERIFY(w.Searched());
    ticker.stop();
    // The window went on with its timers while the search ran.
    QVERIFY2(ticksWhileSearching >= 1, qPrintable(QString::number(ticksWhileSearching)));
    // The search's own word, no longer the one of a search under way.
    QVERIFY2(status->text().contains(QStringLiteral("ran out of time")) ||
                 status->text().contains(QStringLiteral("No repair")),
             qPrintable(status->text()));
    // The 9 typed meanwhile was judged as it came: it is on the sheet already, hence the beep.
    QCOMPARE(w.platform.beeps, 1);
}

void PanelTest::aSheetChangedMidSearchNeverShowsTheStaleRepairs() {
    Window w;
    GatedSearch gated;
    w.Panel().SetSearch(gated.Function());
    gated.Let(1);
    QVERIFY(w.OpenPanel());
    QVERIFY(w.ActivateMain());
    std::vector<std::string> shown;
    connect(&w.Panel(), &CheckPanel::repairsShown, &w.window,
            [&] { shown.push_back(w.Panel().Suggestions().front().summary); });
    QPushButton* verify = w.window.findChild<QPushButton*>(QStringLiteral("Verify"));
    const SheetTexts first = SwappedMoves(25).texts;
    const SheetTexts second = SwappedMoves(40).texts;

    // The sheet is verified again while its search is under way: the first search is
    // cancelled, and its answer, which comes anyway, is dropped before it leaves the search.
    velmo::test::WriteSheet(w.Ref(), first);
    QTest::mouseClick(verify, Qt::LeftButton);
    gated.WaitStarted(2);
    velmo::test::WriteSheet(w.Ref(), second);
    QTest::mouseClick(verify, Qt::LeftButton);
    QVERIFY(w.Panel().Searching());
    gated.Let(3);
    QVERIFY(w.Searched());
    QVERIFY(gated.Cancelled(1));
    QVERIFY(!gated.Cancelled(2));
    QCOMPARE(shown, std::vector<std::string>{SheetLabel(second)});
    QCOMPARE(w.Panel().Suggestions().front().summary, SheetLabel(second));
    QVERIFY(w.PanelChild<QListWidget>("repairs")->item(0)->text().contains(
        QString::fromStdString(SheetLabel(second))));

    // The answer is already on its way to the window when the sheet is verified again: the
    // window drops it.
    shown.clear();
    velmo::test::WriteSheet(w.Ref(), first);
    QTest::mouseClick(verify, Qt::LeftButton);
    gated.WaitStarted(4);
    gated.Let(4);
    gated.WaitReturned(4);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    velmo::test::WriteSheet(w.Ref(), second);
    QTest::mouseClick(verify, Qt::LeftButton);
    gated.Let(5);
    QVERIFY(w.Searched());
    QCOMPARE(shown, std::vector<std::string>{SheetLabel(second)});
    QCOMPARE(w.Panel().Suggestions().front().summary, SheetLabel(second));
}

void PanelTest::closingThePanelMidSearchStopsTheSearch() {
    Window w;
    QVERIFY(w.OpenPanel());
    EndlessSearch endless;
    w.Panel().SetSearch(endless.Function());
    QPushButton* verify = w.window.findChild<QPushButton*>(QStringLiteral("Verify"));
    QTest::mouseClick(verify, Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([&] { return endless.started.load() == 1; }));
    QVERIFY(w.Panel().Searching());

    w.Panel().close();
    QVERIFY(!w.Panel().Searching());
    QVERIFY(QTest::qWaitFor([&] { return endless.stopped.load() == 1; }));
    // Closed, a verification starts nothing; opened again, the panel searches afresh.
    QTest::mouseClick(verify, Qt::LeftButton);
    QCOMPARE(endless.started.load(), 1);
    w.Panel().ShowBeside();
    QVERIFY(QTest::qWaitFor([&] { return endless.started.load() == 2; }));
    QVERIFY(w.Panel().Searching());
    QVERIFY2(w.PanelChild<QLabel>("searchStatus")->text().contains(QStringLiteral("Searching")),
             qPrintable(w.PanelChild<QLabel>("searchStatus")->text()));
    w.Panel().close();
    QVERIFY(QTest::qWaitFor([&] { return endless.stopped.load() == 2; }));
}

void PanelTest::theWindowClosedMidSearchGoesAtOnce() {
    velmo::test::FakePlatform platform;
    auto window = std::make_unique<MainWindow>(&platform);
    QVERIFY(window->Load());
    window->show();
    EndlessSearch endless;
    window->checkPanel().SetSearch(endless.Function());
    window->checkPanel().ShowBeside();
    QVERIFY(QTest::qWaitFor([&] { return endless.started.load() == 1; }));
    QVERIFY(window->checkPanel().Searching());
    // With the search left running, this would wait for ever.
    window->close();
    window.reset();
    QCOMPARE(endless.stopped.load(), 1);
}

void PanelTest::repairsOnTheirWayToAWindowGoneAreDropped() {
    velmo::test::FakePlatform platform;
    auto window = std::make_unique<MainWindow>(&platform);
    QVERIFY(window->Load());
    window->show();
    std::atomic<bool> answered{false};
    window->checkPanel().SetSearch(
        [&answered](const velmo::SheetNumbers&, const velmo::repair::SearchOptions&) {
            velmo::repair::SearchResult result;
            result.suggestions.emplace_back();
            answered.store(true);
            return result;
        });
    window->checkPanel().ShowBeside();
    // Waited for without handling events, so the repairs are left queued for the panel.
    while (!answered.load()) std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    window.reset();
    // Handed to a panel that is gone, they would be written into freed memory here.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

QTEST_MAIN(PanelTest)
#include "panel_test.moc"

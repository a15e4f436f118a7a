/*
 * Tests the main window with real Qt events: its layout and fonts, the translation of keys and
 * mouse releases for the form, pasting into the text boxes, and the drawing of the board. Most
 * tests use Window, which runs on a fake platform that records beeps and messages, with signal
 * spies on the scoresheet. Events sent to the widgets pass through those signals to the form, and
 * the tests then look at the recorded signal, the cell contents or the platform's records. The
 * picture tests use FolderPlatform instead, so that the bitmaps come from a chosen folder, and
 * they judge the grabbed image by its pixels.
 */
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <cstdint>
#include <memory>
#include <vector>

#include "fake_platform.h"
#include "files/save_formats.h"
#include "sheets.h"
#include "text/number_text.h"
#include "window/form.h"
#include "window/qt/grid_widget.h"
#include "window/qt/key_codes.h"
#include "window/qt/main_window.h"
#include "window/qt/qt_picture.h"
#include "window/qt/qt_platform.h"

using velmo::qt::GridWidget;
using velmo::qt::MainWindow;

namespace {

// The Qt platform with its pictures taken from a folder of the test's choosing, and the end of
// the program recorded instead of carried out.
class FolderPlatform : public velmo::qt::QtPlatform {
public:
    explicit FolderPlatform(QString folder) : folder_(std::move(folder)) {}
    std::string ProgramDirectory() override { return folder_.toStdString(); }
    // Returns to the caller instead of ending the process, so a test can go on and look at the
    // window after a failed load.
    void EndProgram(int status) override {
        ended = true;
        endStatus = status;
    }
    bool ended = false;
    // Differs from the statuses the tests expect, 0 and 1, so a value left unset shows.
    int endStatus = -1;

private:
    QString folder_;
};

struct KeyUp {
    std::int16_t code;
    std::int16_t shift;
};

struct MouseUp {
    std::int16_t button;
    std::int16_t shift;
    float x;
    float y;
};

// Signal arguments are stored in the order they were emitted: code, then shift mask. The index is
// not checked, so a test must first make sure that the spy holds enough signals.
KeyUp KeyUpAt(const QSignalSpy& spy, qsizetype i) {
    return {spy.at(i).at(0).value<std::int16_t>(), spy.at(i).at(1).value<std::int16_t>()};
}

// Arguments in order: button, shift mask, x and y. The point is in twips, 500 to a scoresheet
// cell, not in pixels.
MouseUp MouseUpAt(const QSignalSpy& spy, qsizetype i) {
    return {spy.at(i).at(0).value<std::int16_t>(), spy.at(i).at(1).value<std::int16_t>(),
            spy.at(i).at(2).value<float>(), spy.at(i).at(3).value<float>()};
}

// A window on the fake platform, loaded and shown, with the scoresheet's signals to the form
// recorded on their way through.
struct Window {
    velmo::test::FakePlatform platform;
    MainWindow window{&platform};
    // The spies are declared after the window whose widget they watch, so they exist only while it
    // does.
    QSignalSpy keys{&window.ref(), &GridWidget::keyUp};
    QSignalSpy mice{&window.ref(), &GridWidget::mouseUp};

    Window() {
        // QVERIFY cannot stop a test from inside a constructor, so a window that fails to load or
        // show ends the program.
        if (!window.Load()) qFatal("the window did not load");
        window.show();
        if (!QTest::qWaitForWindowExposed(&window)) qFatal("the window was not shown");
        // Whatever was sent while the window came up is forgotten, so the counts in a test begin
        // at zero.
        keys.clear();
        mice.clear();
    }

    template <typename W>
    W* Find(const char* name) {
        // Needs both the object name and the type to match, and gives null otherwise.
        return window.findChild<W*>(QString::fromLatin1(name));
    }
    velmo::CellGrid& Ref() { return window.form().Ref(); }
    // The middle of a scoresheet cell as drawn.
    QPoint CellCentre(GridWidget& grid, int row, int col) {
        // The grid is a parameter because the scoresheet and the move list each have a geometry of
        // their own.
        return grid.Geometry().CellRect(row, col).center();
    }
};

// A release sent straight to the widget; QTest would take the point (0, 0) for "the middle".
void Release(QWidget& widget, Qt::MouseButton button, const QPoint& p) {
    // No button is left in the held set, since a release event reports the state after the button
    // has gone up. sendEvent delivers at once, so the event can live on the stack.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(p), widget.mapToGlobal(QPointF(p)),
                        button, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &release);
}

// A scoresheet cell holds text, not a number, and its padding is part of it: an empty cell is two
// blanks and a single digit may read " 7".
QString CellText(velmo::CellGrid& grid, int row, int col) {
    return QString::fromStdString(grid.TextMatrix(row, col));
}

// Closes each modal box as it appears, noting its title, text and buttons.
class BoxCloser {
public:
    // Create it before the call that opens the box. That call blocks, but the box's own event loop
    // keeps this timer ticking, and the timer closes the box.
    BoxCloser() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            // Everything is noted before accept, after which the box may be gone.
            titles.push_back(box->windowTitle());
            texts.push_back(box->text());
            buttons.push_back(static_cast<int>(box->buttons().size()));
            // True when Ok is the one standard button on the box.
            okAlone.push_back(box->standardButtons() == QMessageBox::Ok);
            box->accept();
        });
        timer_.start(10);
    }
    // The four lists grow together, so the same index in each belongs to the same box.
    QStringList titles;
    QStringList texts;
    std::vector<int> buttons;
    std::vector<bool> okAlone;

private:
    QTimer timer_;
};

}  // namespace

// A slot whose name ends in _data fills the table for the test of the same name, and Qt Test runs
// that test once per row.
class WindowTest : public QObject {
    Q_OBJECT

private slots:
    void controlsSitAtTheirPlaces_data();
    void controlsSitAtTheirPlaces();
    void clientAreaAndFrame();
    void fontsAndInitialTexts();
    void menu();
    void tabOrderStartsOnTheSheet();

    void keyCodes_data();
    void keyCodes();
    void keyReleasesReachTheForm_data();
    void keyReleasesReachTheForm();
    void keypadAndMainDigitsEnterTheSameNumber();
    void autoRepeatedReleasesAreDropped();
    void arrowsMoveOnPressAndBeepOnRelease();
    void modifierMasks_data();
    void modifierMasks();
    void rightReleaseWithShiftRenumbersDown();
    void releasePointsFallInTheCellDrawn();
    void releaseBeyondTheEdgeIsOffTheGrid();
    void clickOnTheMoveListLooksTheMoveUp();
    void buttonsAndMenuReachTheForm();

    void pastedControlCharactersBecomeOneBlank_data();
    void pastedControlCharactersBecomeOneBlank();
    void typingStillWorksAroundAPaste();
    void aPastedLineBreakNeverBreaksTheSavedDiagram();

    void paintsTheBoard();
    void aLargePictureIsDecodedOnceAndShowsItsMiddle();
    void cellsArePlacedByTheirAlignment_data();
    void cellsArePlacedByTheirAlignment();
    void missingPictureIsReportedAndTheWindowStaysHidden_data();
    void missingPictureIsReportedAndTheWindowStaysHidden();
};

void WindowTest::controlsSitAtTheirPlaces_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("pixels");
    // Twips over 15, to the nearest pixel.
    QTest::newRow("Ref") << "Ref" << QRect(8, 16, 265, 265);
    QTest::newRow("Reset") << "Reset" << QRect(288, 16, 81, 33);
    QTest::newRow("Verify") << "Verify" << QRect(288, 64, 81, 33);
    QTest::newRow("Text1") << "Text1" << QRect(288, 112, 81, 23);
    QTest::newRow("Numeri") << "Numeri" << QRect(392, 16, 129, 340);
    QTest::newRow("txtBlack") << "txtBlack" << QRect(8, 304, 169, 25);
    QTest::newRow("txtWhite") << "txtWhite" << QRect(200, 304, 169, 25);
    QTest::newRow("txtTournament") << "txtTournament" << QRect(8, 344, 361, 25);
    QTest::newRow("strSequenza") << "strSequenza" << QRect(8, 384, 361, 25);
    QTest::newRow("OkSeq") << "OkSeq" << QRect(376, 384, 41, 25);
}

void WindowTest::controlsSitAtTheirPlaces() {
    QFETCH(QString, name);
    QFETCH(QRect, pixels);
    Window w;
    QWidget* control = w.window.findChild<QWidget*>(name);
    QVERIFY(control);
    // Positions are measured from the central widget, so the menu bar's height does not enter into
    // them.
    QCOMPARE(control->parentWidget(), w.window.centralWidget());
    QCOMPARE(control->geometry(), pixels);
    QVERIFY(control->isVisible());
    // Nothing moves when the window grows or shrinks.
    w.window.resize(800, 600);
    // Lets a pending layout act first; without this a control that moves with the window could
    // still show its old position.
    QCoreApplication::processEvents();
    QCOMPARE(control->geometry(), pixels);
    w.window.resize(300, 200);
    QCoreApplication::processEvents();
    QCOMPARE(control->geometry(), pixels);
}

void WindowTest::clientAreaAndFrame() {
    Window w;
    QCOMPARE(w.window.windowTitle(), QStringLiteral("Velmo"));
    QCOMPARE(w.window.centralWidget()->size(), QSize(527, 426));
    // The client area has to start directly under the menu bar, with no gap or overlap.
    QCOMPARE(w.window.centralWidget()->y(), w.window.menuBar()->height());
    const Qt::WindowFlags flags = w.window.windowFlags();
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    // A sizable border: nothing pins the window's size.
    QVERIFY(w.window.minimumSize() != w.window.maximumSize());
    // Both the small and the large icon must be there as sizes of their own, not scaled from one
    // another.
    const QList<QSize> icons = w.window.windowIcon().availableSizes();
    QVERIFY(icons.contains(QSize(16, 16)));
    QVERIFY(icons.contains(QSize(32, 32)));
}

void WindowTest::fontsAndInitialTexts() {
    Window w;
    struct Expected {
        const char* name;
        bool bold;
    };
    // The scoresheet, the move list and the client area use the plain font; the buttons and text
    // boxes are bold.
    const Expected controls[] = {{"Ref", false},          {"Numeri", false}, {"Reset", true},
                                 {"Verify", true},        {"Text1", true},   {"txtBlack", true},
                                 {"txtWhite", true},      {"OkSeq", true},   {"strSequenza", true},
                                 {"txtTournament", true}, {"client", false}};
    for (const Expected& e : controls) {
        const QFont font = w.Find<QWidget>(e.name)->font();
        // families() lists what was asked for, so the check holds on a machine without Verdana,
        // where another font is drawn in its place.
        QVERIFY2(font.families().contains(QStringLiteral("Verdana")), e.name);
        QCOMPARE(font.pointSizeF(), 9.75);
        QCOMPARE(font.bold(), e.bold);
    }
    QCOMPARE(w.Find<QPushButton>("Reset")->text(), QStringLiteral("New"));
    QCOMPARE(w.Find<QPushButton>("Verify")->text(), QStringLiteral("Verify"));
    QCOMPARE(w.Find<QPushButton>("OkSeq")->text(), QStringLiteral("Ok"));
    // The summary reads moves, then Black's and White's discs: no moves yet, and the two discs a
    // side of the starting position.
    QCOMPARE(w.Find<QLineEdit>("Text1")->text(), QStringLiteral("0: 2-2"));
    QCOMPARE(w.Find<QLineEdit>("strSequenza")->text(), QString());
    QCOMPARE(w.Find<QLineEdit>("txtBlack")->text(), QStringLiteral("Black Player"));
    QCOMPARE(w.Find<QLineEdit>("txtWhite")->text(), QStringLiteral("White Player"));
    QCOMPARE(w.Find<QLineEdit>("txtTournament")->text(),
             QStringLiteral("Date and_or Tournament and_or Round"));
    // The line edits are the boxes: what the user types is what the form reads.
    w.Find<QLineEdit>("txtBlack")->setText(QStringLiteral("Zoë Noir"));
    // The accented letter checks that text crosses from Qt to the form as UTF-8.
    QCOMPARE(QString::fromStdString(w.window.form().txtBlack().Text()), QStringLiteral("Zoë Noir"));
}

void WindowTest::menu() {
    Window w;
    const QList<QAction*> top = w.window.menuBar()->actions();
    // File as it always was; Edit, Tools and Tournament come after it.
    QCOMPARE(top.size(), 4);
    QCOMPARE(top[0]->text(), QStringLiteral("File"));
    QCOMPARE(top[1]->text(), QStringLiteral("Edit"));
    QCOMPARE(top[2]->text(), QStringLiteral("Tools"));
    QCOMPARE(top[3]->text(), QStringLiteral("Tournament"));
    QMenu* file = top[0]->menu();
    QVERIFY(file);
    const QList<QAction*> items = file->actions();
    QCOMPARE(items.size(), 5);
    const QStringList texts = {"Open", "Save", "Save as ...", "", "Exit"};
    // Runs parallel to the texts. Entry 3 is the separator: its text is not compared, and it
    // counts as enabled, as an action does by default.
    const bool enabled[] = {false, false, true, true, true};
    for (int i = 0; i < items.size(); ++i) {
        QCOMPARE(items[i]->isSeparator(), i == 3);
        if (i != 3) QCOMPARE(items[i]->text(), texts[i]);
        QCOMPARE(items[i]->isEnabled(), enabled[i]);
        QVERIFY(items[i]->shortcuts().isEmpty());
        // An ampersand would give the item an underlined access key.
        QVERIFY(!items[i]->text().contains(QLatin1Char('&')));
    }
}

void WindowTest::tabOrderStartsOnTheSheet() {
    Window w;
    w.window.activateWindow();
    // Without an active window focusWidget() gives null, and the loop below would use it
    // unchecked.
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(&w.window.ref()));
    QStringList visited;
    // Nine rounds for eight stops: the name is noted before Tab is pressed, so the last entry
    // shows that the order wraps round to the sheet.
    for (int i = 0; i < 9; ++i) {
        visited << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(visited, QStringList({"Ref", "txtBlack", "txtWhite", "txtTournament", "strSequenza",
                                   "OkSeq", "Reset", "Verify", "Ref"}));
    // The summary and the list take the focus from the mouse only.
    QCOMPARE(w.Find<QWidget>("Text1")->focusPolicy(), Qt::ClickFocus);
    QCOMPARE(w.Find<QWidget>("Numeri")->focusPolicy(), Qt::ClickFocus);
}

void WindowTest::keyCodes_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("scanCode");
    QTest::addColumn<int>("code");
    const int pad = Qt::KeypadModifier;
    for (int d = 0; d <= 9; ++d) {
        // Main and keypad digits get different codes: 7 is 48 + 7 = 55 on the main row and 96 + 7
        // = 103 on the keypad.
        QTest::addRow("main %d", d) << Qt::Key_0 + d << 0 << 0 << 48 + d;
        QTest::addRow("keypad %d", d) << Qt::Key_0 + d << pad << 0 << 96 + d;
    }
    QTest::newRow("space") << int(Qt::Key_Space) << 0 << 0 << 32;
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << 0 << 0 << 8;
    QTest::newRow("Delete") << int(Qt::Key_Delete) << 0 << 0 << 46;
    QTest::newRow("keypad point") << int(Qt::Key_Period) << pad << 0 << 110;
    // The decimal key of the keypad types a comma on some layouts; both must give the same code.
    QTest::newRow("keypad comma") << int(Qt::Key_Comma) << pad << 0 << 110;
    // With NumLock off the keypad sends the editing keys. They keep the keypad flag, yet must get
    // the same codes as the ordinary keys.
    QTest::newRow("keypad Delete, NumLock off") << int(Qt::Key_Delete) << pad << 0 << 46;
    QTest::newRow("keypad Home, NumLock off") << int(Qt::Key_Home) << pad << 0 << 36;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << pad << 0 << 13;
    QTest::newRow("keypad plus") << int(Qt::Key_Plus) << pad << 0 << 107;
    // The point on the main keyboard has no code of its own and gives 0, unlike the one on the
    // keypad.
    QTest::newRow("main point") << int(Qt::Key_Period) << 0 << 0 << 0;
    QTest::newRow("A") << int(Qt::Key_A) << 0 << 0 << 65;
    QTest::newRow("Z") << int(Qt::Key_Z) << 0 << 0 << 90;
    QTest::newRow("Left") << int(Qt::Key_Left) << 0 << 0 << 37;
    QTest::newRow("Down") << int(Qt::Key_Down) << 0 << 0 << 40;
    QTest::newRow("Tab") << int(Qt::Key_Tab) << 0 << 0 << 9;
    QTest::newRow("Return") << int(Qt::Key_Return) << 0 << 0 << 13;
    QTest::newRow("Escape") << int(Qt::Key_Escape) << 0 << 0 << 27;
    QTest::newRow("Shift") << int(Qt::Key_Shift) << int(Qt::ShiftModifier) << 0 << 16;
    QTest::newRow("F1") << int(Qt::Key_F1) << 0 << 0 << 112;
    QTest::newRow("unknown") << int(Qt::Key_Launch0) << 0 << 0 << 0;
    // On an X keyboard the digit row is known by its place: Shift+5 gives "%" yet counts as 5,
    // and a layout whose digits need Shift still types digits.
    QTest::newRow("Shift+5 by place") << int(Qt::Key_Percent) << int(Qt::ShiftModifier) << 14 << 53;
    QTest::newRow("digit row 0 by place") << int(Qt::Key_Agrave) << 0 << 19 << 48;
    QTest::newRow("digit row 1 by place") << int(Qt::Key_Ampersand) << 0 << 10 << 49;
    // Place 24 lies outside the digit row, so the key itself decides and Q gives 81.
    QTest::newRow("letter key by place") << int(Qt::Key_Q) << 0 << 24 << 81;
    // Scan code 0 means that the place is unknown. Nothing then ties "%" to the 5 key, and the
    // result is 0.
    QTest::newRow("Shift+5 without a place")
        << int(Qt::Key_Percent) << int(Qt::ShiftModifier) << 0 << 0;
}

void WindowTest::keyCodes() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, scanCode);
    QFETCH(int, code);
    const std::int16_t got = velmo::qt::KeyCodeFor(key, Qt::KeyboardModifiers::fromInt(modifiers),
                                                   static_cast<quint32>(scanCode));
    QCOMPARE(int(got), code);
    // Every key outside the digits, blank and clearing keys must stay outside them.
    const bool special = (code >= 48 && code <= 57) || (code >= 96 && code <= 105) || code == 32 ||
                         code == 8 || code == 46 || code == 110;
    // Judged by the key instead of the code, to catch a wrong row in the table. If Home were
    // listed with 46, it would count as special by its code but not by its key, and the comparison
    // would fail.
    const bool expectedSpecial = (code >= 48 && code <= 57) || (code >= 96 && code <= 105) ||
                                 key == Qt::Key_Space || key == Qt::Key_Backspace ||
                                 key == Qt::Key_Delete || code == 110;
    QCOMPARE(special, expectedSpecial);
}

void WindowTest::keyReleasesReachTheForm_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("shift");
    QTest::newRow("main 7") << int(Qt::Key_7) << 0 << 55 << 0;
    QTest::newRow("keypad 7") << int(Qt::Key_7) << int(Qt::KeypadModifier) << 103 << 0;
    QTest::newRow("keypad point") << int(Qt::Key_Period) << int(Qt::KeypadModifier) << 110 << 0;
    QTest::newRow("space") << int(Qt::Key_Space) << 0 << 32 << 0;
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << 0 << 8 << 0;
    QTest::newRow("Delete") << int(Qt::Key_Delete) << 0 << 46 << 0;
    QTest::newRow("Ctrl+A") << int(Qt::Key_A) << int(Qt::ControlModifier) << 65 << 2;
}

void WindowTest::keyReleasesReachTheForm() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, code);
    QFETCH(int, shift);
    Window w;
    // Just the release is sent: a number is entered when the key comes up, not when it goes down.
    QTest::keyRelease(&w.window.ref(), Qt::Key(key), Qt::KeyboardModifiers::fromInt(modifiers));
    // QTest lets go of a held Ctrl after the key, and that release is passed on as well.
    QVERIFY(!w.keys.empty());
    QCOMPARE(int(KeyUpAt(w.keys, 0).code), code);
    QCOMPARE(int(KeyUpAt(w.keys, 0).shift), shift);
}

void WindowTest::keypadAndMainDigitsEnterTheSameNumber() {
    Window w;
    QTest::keyRelease(&w.window.ref(), Qt::Key_1, Qt::KeypadModifier);
    QTest::keyRelease(&w.window.ref(), Qt::Key_2);
    // A 1 can begin a longer number, so the cell waits for a second digit; the 2 completes it and
    // the cursor moves one column on.
    QCOMPARE(CellText(w.Ref(), 0, 0), QStringLiteral("12"));
    QTest::keyRelease(&w.window.ref(), Qt::Key_1);
    QTest::keyRelease(&w.window.ref(), Qt::Key_3, Qt::KeypadModifier);
    QCOMPARE(CellText(w.Ref(), 0, 1), QStringLiteral("13"));
    // Two cells were filled from four releases, so the cursor stands on the third column.
    QCOMPARE(w.Ref().Col(), 2);
    QCOMPARE(w.platform.beeps, 0);
}

void WindowTest::autoRepeatedReleasesAreDropped() {
    Window w;
    GridWidget& ref = w.window.ref();
    // Holding 7: presses and releases marked as repeats, then the one real release.
    for (int i = 0; i < 3; ++i) {
        // The last argument marks the event as an automatic repeat, which is what separates these
        // from the one real release.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_7, Qt::NoModifier, QStringLiteral("7"), true);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_7, Qt::NoModifier, QStringLiteral("7"), true);
        QCoreApplication::sendEvent(&ref, &press);
        QCoreApplication::sendEvent(&ref, &release);
    }
    QVERIFY(w.keys.empty());
    QTest::keyRelease(&ref, Qt::Key_7);
    QCOMPARE(w.keys.size(), qsizetype{1});
    // One 7 was entered and not four. It also completes the cell by itself, without waiting for a
    // second digit, so the cursor has moved on.
    QCOMPARE(CellText(w.Ref(), 0, 0), QStringLiteral(" 7"));
    QCOMPARE(w.Ref().Col(), 1);
}

void WindowTest::arrowsMoveOnPressAndBeepOnRelease() {
    Window w;
    GridWidget& ref = w.window.ref();
    QTest::keyPress(&ref, Qt::Key_Right);
    QCOMPARE(w.Ref().Col(), 1);
    // The underline marks the current cell and must leave the old one when the cursor moves.
    QVERIFY(w.Ref().CellAt(0, 1).underline);
    QVERIFY(!w.Ref().CellAt(0, 0).underline);
    QCOMPARE(w.platform.beeps, 0);
    QTest::keyRelease(&ref, Qt::Key_Right);
    // The press moves the cursor silently. The release still goes to the form, for which an arrow
    // is not an entry key, so it beeps.
    QCOMPARE(w.platform.beeps, 1);
    QTest::keyClick(&ref, Qt::Key_Down);
    QTest::keyClick(&ref, Qt::Key_Left);
    QTest::keyClick(&ref, Qt::Key_Left);  // at column A: stays
    QTest::keyClick(&ref, Qt::Key_Up);
    QTest::keyClick(&ref, Qt::Key_Up);  // at row 1: stays
    QCOMPARE(w.Ref().Row(), 0);
    QCOMPARE(w.Ref().Col(), 0);
    // One beep for the first release and five for the clicks after it. The two clicks at the edge
    // beep as well, though they move nothing.
    QCOMPARE(w.platform.beeps, 6);
    // Neither moving nor beeping may write into a cell.
    for (int i = 0; i < 64; ++i) QCOMPARE(w.Ref().TextArray(i), std::string("  "));
}

void WindowTest::modifierMasks_data() {
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("mask");
    // Shift, Ctrl and Alt are the bits 1, 2 and 4 and add up: Ctrl+Shift is 3 and the three
    // together are 7.
    QTest::newRow("none") << 0 << 0;
    QTest::newRow("Shift") << int(Qt::ShiftModifier) << 1;
    QTest::newRow("Ctrl") << int(Qt::ControlModifier) << 2;
    QTest::newRow("Alt") << int(Qt::AltModifier) << 4;
    QTest::newRow("Ctrl+Shift") << int(Qt::ShiftModifier | Qt::ControlModifier) << 3;
    QTest::newRow("all three") << int(Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)
                               << 7;
    QTest::newRow("keypad and Meta do not count")
        << int(Qt::KeypadModifier | Qt::MetaModifier) << 0;
}

void WindowTest::modifierMasks() {
    QFETCH(int, modifiers);
    QFETCH(int, mask);
    Window w;
    const auto mods = Qt::KeyboardModifiers::fromInt(modifiers);
    QTest::mouseRelease(&w.window.ref(), Qt::RightButton, mods, w.CellCentre(w.window.ref(), 2, 3));
    QTest::mouseRelease(&w.window.ref(), Qt::MiddleButton, mods,
                        w.CellCentre(w.window.ref(), 2, 3));
    // Both releases must arrive, in order. The buttons are numbered 1 for left, 2 for right and 4
    // for middle.
    QCOMPARE(w.mice.size(), qsizetype{2});
    QCOMPARE(int(MouseUpAt(w.mice, 0).button), 2);
    QCOMPARE(int(MouseUpAt(w.mice, 0).shift), mask);
    QCOMPARE(int(MouseUpAt(w.mice, 1).button), 4);
    QCOMPARE(int(MouseUpAt(w.mice, 1).shift), mask);
}

void WindowTest::rightReleaseWithShiftRenumbersDown() {
    Window w;
    // The sheet holds 11, 13 and 14, so 12 is free and the numbers from 13 on can move down.
    velmo::test::WriteSheet(w.Ref(), velmo::test::SheetFromRows({
                                         ".. .. .. .. .. .. .. ..",
                                         ".. .. 13 14 .. .. .. ..",
                                         ".. .. .. .. .. .. .. 11",
                                     }));
    const QPoint c2 = w.CellCentre(w.window.ref(), 1, 2);
    QTest::mouseRelease(&w.window.ref(), Qt::RightButton, Qt::ShiftModifier, c2);
    QCOMPARE(w.mice.size(), qsizetype{1});
    const MouseUp up = MouseUpAt(w.mice, 0);
    QCOMPARE(int(up.button), 2);
    QCOMPARE(int(up.shift), 1);
    // The point in twips, within C2's 500 × 500.
    QVERIFY2(up.x >= 1000 && up.x < 1500, qPrintable(QString::number(up.x)));
    QVERIFY2(up.y >= 500 && up.y < 1000, qPrintable(QString::number(up.y)));
    // The release on C2 turns 13 into 12 and the following 14 into 13, while 11, which is lower
    // than the number clicked, stays. The rewritten cells carry a leading blank, and the
    // comparison includes it.
    QCOMPARE(CellText(w.Ref(), 1, 2), QStringLiteral(" 12"));
    QCOMPARE(CellText(w.Ref(), 1, 3), QStringLiteral(" 13"));
    QCOMPARE(CellText(w.Ref(), 2, 7), QStringLiteral("11"));
    // The cell under the mouse has also become the current one.
    QCOMPARE(w.Ref().Row(), 1);
    QCOMPARE(w.Ref().Col(), 2);
}

void WindowTest::releasePointsFallInTheCellDrawn() {
    Window w;
    GridWidget& ref = w.window.ref();
    const velmo::qt::GridGeometry geometry = ref.Geometry();
    for (int row = 0; row < 8; ++row) {
        for (int col = 0; col < 8; ++col) {
            const QRect cell = geometry.CellRect(row, col);
            // Every cell is drawn whole inside the widget.
            QVERIFY(ref.rect().contains(cell));
            // bottomRight() of a QRect is its last pixel inside, so these points test both edges
            // of the cell. A rounding error of one pixel in the conversion to twips would put a
            // corner into a neighbouring cell.
            for (const QPoint& p : {cell.topLeft(), cell.center(), cell.bottomRight()}) {
                w.mice.clear();
                Release(ref, Qt::LeftButton, p);
                QCOMPARE(w.mice.size(), qsizetype{1});
                QCOMPARE(int(MouseUpAt(w.mice, 0).button), 1);
                // floor is needed because a plain cast rounds towards zero and would count a point
                // slightly left of the grid as column 0.
                QCOMPARE(static_cast<int>(std::floor(MouseUpAt(w.mice, 0).x / 500)), col);
                QCOMPARE(static_cast<int>(std::floor(MouseUpAt(w.mice, 0).y / 500)), row);
            }
        }
    }
    w.mice.clear();
    Release(ref, Qt::LeftButton, QPoint(0, 0));
    QCOMPARE(w.mice.size(), qsizetype{1});
    QCOMPARE(MouseUpAt(w.mice, 0).x, 0.0f);
    // The widget's own corner maps to exactly 0 twips, without an offset.
    QCOMPARE(MouseUpAt(w.mice, 0).y, 0.0f);
}

void WindowTest::releaseBeyondTheEdgeIsOffTheGrid() {
    Window w;
    velmo::test::WriteSheet(w.Ref(), velmo::test::SheetFromRows({"05"}));
    GridWidget& ref = w.window.ref();
    // Pressed on A1, released past the right edge: the release still comes to the grid.
    QTest::mousePress(&ref, Qt::RightButton, Qt::NoModifier, w.CellCentre(ref, 0, 0));
    QTest::mouseRelease(&ref, Qt::RightButton, Qt::NoModifier,
                        QPoint(ref.width() + 40, ref.height() / 2));
    QCOMPARE(w.mice.size(), qsizetype{1});
    // Eight columns of 500 twips end at 4000, so a point from there on belongs to no column. The
    // 05 must survive, as the release hit no cell.
    QVERIFY(MouseUpAt(w.mice, 0).x >= 4000);
    QCOMPARE(CellText(w.Ref(), 0, 0), QStringLiteral("05"));
}

void WindowTest::clickOnTheMoveListLooksTheMoveUp() {
    Window w;
    velmo::test::WriteSheet(w.Ref(), velmo::test::SheetFromRows({
                                         ".. .. .. .. .. .. .. ..",
                                         ".. .. .. .. .. .. .. ..",
                                         ".. .. .. .. .. .. .. ..",
                                         ".. .. .. .. .. .. .. ..",
                                         ".. .. .. .. .. 01 .. ..",
                                     }));
    // Verify fills the move list from the sheet. The 01 stands in row 4, column 5, which is F5,
    // and becomes entry 1 of the list.
    w.window.form().Verify_Click();
    GridWidget& numeri = w.window.numeri();
    QSignalSpy clicks(&numeri, &GridWidget::clicked);
    velmo::CellGrid& list = w.window.form().Numeri();
    QCOMPARE(list.TextArray(0), std::string("+1"));
    // A click on entry 1 shows its square; one on an empty entry shows nothing.
    QTest::mouseClick(&numeri, Qt::LeftButton, Qt::NoModifier, w.CellCentre(numeri, 0, 0));
    QCOMPARE(w.platform.messages, std::vector<std::string>{"F5"});
    // The click still selects the empty entry, as row and column show, but adds no message to the
    // first one.
    QTest::mouseClick(&numeri, Qt::LeftButton, Qt::NoModifier, w.CellCentre(numeri, 2, 1));
    QCOMPARE(list.Row(), 2);
    QCOMPARE(list.Col(), 1);
    QCOMPARE(w.platform.messages.size(), std::size_t{1});
    QCOMPARE(clicks.size(), qsizetype{2});
    // Right and middle buttons are no click; nor is a press right of the columns.
    QTest::mouseClick(&numeri, Qt::RightButton, Qt::NoModifier, w.CellCentre(numeri, 0, 0));
    // Two pixels from the widget's right edge is beyond the last column, though still inside the
    // widget.
    QTest::mouseClick(&numeri, Qt::LeftButton, Qt::NoModifier,
                      QPoint(numeri.width() - 2, w.CellCentre(numeri, 0, 0).y()));
    QCOMPARE(w.platform.messages.size(), std::size_t{1});
    QCOMPARE(clicks.size(), qsizetype{2});
    // The ignored clicks must not move the selection either: it stays on row 2, where the second
    // valid click put it.
    QCOMPARE(list.Row(), 2);
}

void WindowTest::buttonsAndMenuReachTheForm() {
    Window w;
    velmo::test::WriteSheet(w.Ref(), velmo::test::SheetFromMoves("F5D6"));
    QTest::mouseClick(w.Find<QPushButton>("Verify"), Qt::LeftButton);
    // From 2-2, F5 adds a black disc and turns one white, giving 4-1; D6 then adds a white disc
    // and turns one black, giving 3-3.
    QCOMPARE(w.Find<QLineEdit>("Text1")->text(), QStringLiteral("2: 3-3"));
    QCOMPARE(w.Find<QLineEdit>("strSequenza")->text(), QStringLiteral("F5D6"));

    QTest::mouseClick(w.Find<QPushButton>("Reset"), Qt::LeftButton);
    QCOMPARE(w.Find<QLineEdit>("Text1")->text(), QStringLiteral("0: 2-2"));
    // Row 4, column 5 is F5, emptied by New.
    QCOMPARE(CellText(w.Ref(), 4, 5), QStringLiteral("  "));

    // Lower case is accepted. The third move C3 adds a disc and turns one, which takes 3-3 to 5-2.
    w.Find<QLineEdit>("strSequenza")->setText(QStringLiteral("f5d6c3"));
    QTest::mouseClick(w.Find<QPushButton>("OkSeq"), Qt::LeftButton);
    // Compared as numbers, so the padding of the cell's text does not matter here.
    QCOMPARE(velmo::NumberValue(w.Ref().TextMatrix(4, 5)), 1);
    QCOMPARE(velmo::NumberValue(w.Ref().TextMatrix(2, 2)), 3);
    QCOMPARE(w.Find<QLineEdit>("Text1")->text(), QStringLiteral("3: 5-2"));

    w.window.findChild<QAction*>(QStringLiteral("mnuSalvaCome"))->trigger();
    QCOMPARE(w.platform.saveRequests.size(), std::size_t{1});
    // Checked before Exit is chosen, so that the end recorded below can only come from that
    // command.
    QVERIFY(!w.platform.ended);
    w.window.findChild<QAction*>(QStringLiteral("mnuEsci"))->trigger();
    QVERIFY(w.platform.ended);
    QCOMPARE(w.platform.endStatus, 0);
}

void WindowTest::pastedControlCharactersBecomeOneBlank_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("shown");
    QTest::newRow("LF in the tournament line") << "txtTournament"
                                               << "Round\n1"
                                               << "Round 1";
    // CR and LF stand side by side and form one run, so they leave one blank and not two.
    QTest::newRow("CR LF in White") << "txtWhite"
                                    << "Carl\r\nDe"
                                    << "Carl De";
    // Tab and DEL together become one blank. The ordinary blank after them is no control character
    // and stays, which makes two.
    QTest::newRow("tab and DEL in Black") << "txtBlack"
                                          << "Anna\t\x7f Berg"
                                          << "Anna  Berg";
    QTest::newRow("NEL, a C1 control")
        << "txtBlack" << QString::fromUtf8("Anna\u0085Berg") << "Anna Berg";
    // The final line break is replaced and not trimmed, so the text ends in a blank.
    QTest::newRow("lines of a move list") << "strSequenza"
                                          << "F5D6\r\nC3\n"
                                          << "F5D6 C3 ";
    // Printable characters beyond ASCII are not control characters and must pass unchanged.
    QTest::newRow("nothing to change") << "txtTournament" << QString::fromUtf8("Gen\u00e8ve 2024")
                                       << QString::fromUtf8("Gen\u00e8ve 2024");
}

// A one-line box stays one line: what is pasted into it loses its line breaks and other control
// characters, each run of them becoming one blank, with the cursor after the pasted text.
void WindowTest::pastedControlCharactersBecomeOneBlank() {
    QFETCH(QString, box);
    QFETCH(QString, pasted);
    QFETCH(QString, shown);
    Window w;
    auto* edit = w.Find<QLineEdit>(box.toLatin1().constData());
    QVERIFY(edit);
    edit->setFocus();
    // Selecting the default text makes the paste replace it, so the box shows the pasted text
    // alone.
    edit->selectAll();
    QApplication::clipboard()->setText(pasted);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(edit->text(), shown);
    // Cleaning can shorten the text: "Carl\r\nDe" has 8 characters and "Carl De" 7. The cursor has
    // to follow the cleaned length.
    QCOMPARE(edit->cursorPosition(), shown.size());
}

void WindowTest::typingStillWorksAroundAPaste() {
    Window w;
    auto* edit = w.Find<QLineEdit>("txtTournament");
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("Open "));
    // The line break at the end becomes the blank before the 3. The cursor must stand after that
    // blank, or the 3 would land in the wrong place.
    QApplication::clipboard()->setText(QStringLiteral("Round\n"));
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClicks(edit, QStringLiteral("3"));
    QCOMPARE(edit->text(), QStringLiteral("Open Round 3"));
    // The form must hold the cleaned text too, not just the widget.
    QCOMPARE(QString::fromStdString(w.window.form().txtTournament().Text()),
             QStringLiteral("Open Round 3"));
}

void WindowTest::aPastedLineBreakNeverBreaksTheSavedDiagram() {
    Window w;
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // Both boxes go into lines of the saved file, so a line break surviving in either would push
    // the diagram down.
    for (const char* box : {"txtTournament", "txtWhite"}) {
        auto* edit = w.Find<QLineEdit>(box);
        edit->setFocus();
        edit->selectAll();
        QApplication::clipboard()->setText(QStringLiteral("Round\r\n1"));
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    }
    const QString path = folder.filePath(QStringLiteral("isaac.txt"));
    // Queued as the fake platform's answer to the save dialog: accepted, this path, the Isaac
    // type.
    w.platform.saveAnswers.push_back({true, path.toStdString(), velmo::kIsaacFilterIndex});
    w.window.form().mnuSalvaCome_Click();
    QFile file(path);
    // Opened without text mode, so the CR of each line is still there to be compared.
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    QCOMPARE(lines.size(), 21);  // 20 lines, each ended by CR LF
    // The file starts with one line each for tournament, Black and White. Black was not touched
    // and keeps its default.
    QCOMPARE(lines[0], QByteArray("Round 1\r"));
    QCOMPARE(lines[1], QByteArray("Black Player\r"));
    QCOMPARE(lines[2], QByteArray("Round 1\r"));
    // The diagram begins on the fourth line, which holds only if the three above it stayed single
    // lines.
    QVERIFY(lines[3].startsWith('\xDA'));
}

void WindowTest::cellsArePlacedByTheirAlignment_data() {
    QTest::addColumn<int>("alignment");
    // The third of the cell, 0 to 2 across and down, where the text and the picture must fall.
    QTest::addColumn<int>("across");
    QTest::addColumn<int>("down");
    // Codes are 3 × across + down.
    QTest::newRow("left top") << 0 << 0 << 0;
    QTest::newRow("left bottom") << 2 << 0 << 2;
    QTest::newRow("centre") << velmo::kAlignCenterCenter << 1 << 1;
    QTest::newRow("right top") << 6 << 2 << 0;
    QTest::newRow("right bottom") << 8 << 2 << 2;
    // By the rule above, 11 would be 3 across and 2 down. There is no third number 3, so the code
    // counts as unknown.
    QTest::newRow("an unknown code centres") << 11 << 1 << 1;
}

// The text follows its column's alignment and the picture its cell's, each on its own.
void WindowTest::cellsArePlacedByTheirAlignment() {
    QFETCH(int, alignment);
    QFETCH(int, across);
    QFETCH(int, down);
    velmo::CellGrid grid(1, 1);
    grid.SetBorderStyle(0);
    // At 15 twips to a pixel, 4500 is 300 pixels. The single cell thus fills the widget resized to
    // 300 × 300 below, and thirds of the image are thirds of the cell.
    grid.SetColWidth(0, 4500);
    grid.SetRowHeight(0, 4500);
    GridWidget widget(grid);
    widget.resize(300, 300);
    // Where the pixels that `wanted` picks out lie, as the third of the cell their middle is in.
    const auto thirds = [&widget](auto wanted) {
        const QImage image = widget.grab().toImage();
        // Starts empty and grows to the smallest rectangle around the pixels that match.
        QRect box;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (wanted(image.pixelColor(x, y))) box |= QRect(x, y, 1, 1);
            }
        }
        // A result of -1 matches no row of the table, so a cell in which nothing was drawn fails.
        // Otherwise the middle is scaled to 0, 1 or 2: at x = 285 of 300 it is 855 / 300, cut to
        // 2.
        return box.isEmpty() ? QPoint(-1, -1)
                             : QPoint(3 * box.center().x() / image.width(),
                                      3 * box.center().y() / image.height());
    };

    grid.SetText("W");
    grid.SetColAlignment(0, alignment);
    // Looks for dark pixels, so it finds the letter and not the lighter background.
    QCOMPARE(thirds([](const QColor& c) { return c.lightness() < 100; }), QPoint(across, down));

    // The letter is removed, leaving the red patch as the one thing to find.
    grid.SetText("");
    // Small enough to lie within one third: 30 pixels placed against the left edge of 300 have
    // their middle near 15, in third 0.
    QPixmap red(30, 30);
    red.fill(Qt::red);
    grid.SetCellPicture(std::make_shared<velmo::qt::QtPicture>("red", red));
    grid.SetCellPictureAlignment(alignment);
    // The column goes back to the centre while the picture keeps the code under test. If the
    // picture followed the column, the rows for the corners would fail.
    grid.SetColAlignment(0, velmo::kAlignCenterCenter);
    QCOMPARE(thirds([](const QColor& c) { return c.red() > 200 && c.green() < 60; }),
             QPoint(across, down));
}

void WindowTest::paintsTheBoard() {
    FolderPlatform platform(QStringLiteral(VELMO_SOURCE_DIR));
    MainWindow window(&platform);
    QVERIFY(window.Load());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    GridWidget& ref = window.ref();
    // The cast gives null unless the cell holds a Qt picture, so this also checks which kind the
    // platform loaded.
    const auto* picture =
        dynamic_cast<const velmo::qt::QtPicture*>(window.form().Ref().CellAt(3, 3).picture.get());
    QVERIFY(picture);
    QCOMPARE(picture->Size(), QSize(34, 34));

    const QImage image = ref.grab().toImage();
    // A grabbed image is in device pixels and the geometry in logical ones, so points are
    // multiplied by this ratio before a pixel is read.
    const qreal ratio = image.devicePixelRatio();
    auto at = [&](int row, int col) {
        const QPoint p = ref.Geometry().CellRect(row, col).center() * ratio;
        return image.pixelColor(p);
    };
    QVERIFY2(at(3, 3).lightness() > 200, "a white disc on D4");
    QVERIFY2(at(3, 4).lightness() < 60, "a black disc on E4");
    // H1 is empty at the start, so its middle shows the bare square.
    const QColor board = at(0, 7);
    QVERIFY2(board.green() > board.red() + 60 && board.green() > board.blue() + 30,
             "the empty square is green");
    // The current cell's underline: dark pixels in A1's lower half that B1 does not have.
    auto darkPixels = [&](int col) {
        const QRect cell = ref.Geometry().CellRect(0, col);
        int dark = 0;
        // Scans the lower half, where the underline lies, and keeps off the cell's edges so that
        // the lines between cells are not counted as dark.
        for (int y = cell.center().y(); y < cell.bottom() - 1; ++y) {
            for (int x = cell.left() + 2; x < cell.right() - 2; ++x) {
                if (image.pixelColor(QPoint(x, y) * ratio).lightness() < 40) ++dark;
            }
        }
        return dark;
    };
    QVERIFY(darkPixels(0) > 0);
    // B1 is scanned in the same way and must have none, which shows that the dark pixels in A1 are
    // the underline.
    QCOMPARE(darkPixels(1), 0);
}

// A 5000 x 5000 one-bit empty square, white but for a 40 x 40 green middle: each cell shows
// the middle of it, and the file is decoded once for all the cells that show it.
void WindowTest::aLargePictureIsDecodedOnceAndShowsItsMiddle() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("bitmaps")));
    // Only the discs are copied; the empty square is the large picture made below.
    for (const char* name : {"nera.bmp", "bianca.bmp"}) {
        QVERIFY(QFile::copy(QStringLiteral(VELMO_SOURCE_DIR "/bitmaps/") + name,
                            folder.filePath(QStringLiteral("bitmaps/")) + name));
    }
    // In this format a pixel is an index into two colours: 0 is white and 1 is green.
    QImage large(5000, 5000, QImage::Format_Mono);
    large.setColor(0, qRgb(255, 255, 255));
    large.setColor(1, qRgb(0, 160, 0));
    large.fill(0);
    // Rows and columns 2480 to 2519, 40 pixels around the middle at 2500.
    for (int y = 2480; y < 2520; ++y) {
        for (int x = 2480; x < 2520; ++x) large.setPixel(x, y, 1);
    }
    const QString path = folder.filePath(QStringLiteral("bitmaps/verde.bmp"));
    QVERIFY(large.save(path, "BMP"));
    // A row of 5000 bits takes 625 bytes, padded to 628; 5000 rows make 3,140,000 bytes.
    QVERIFY(QFileInfo(path).size() < 4'000'000);  // one bit a pixel

    FolderPlatform platform(folder.path());
    MainWindow window(&platform);
    QVERIFY(window.Load());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    velmo::CellGrid& grid = window.form().Ref();
    // Kept as an address, because the test is whether the cells share one picture object, not
    // whether their pictures look alike.
    const velmo::Picture* empty = grid.CellAt(0, 0).picture.get();
    const auto* shown = dynamic_cast<const velmo::qt::QtPicture*>(empty);
    QVERIFY(shown);
    QCOMPARE(shown->Size(), QSize(5000, 5000));
    for (int cell = 0; cell < 64; ++cell) {
        const velmo::Picture* picture = grid.CellAt(cell / 8, cell % 8).picture.get();
        // These are D4, E4, D5 and E5, which hold discs at the start: 27 is 3 × 8 + 3, row 3 and
        // column 3.
        const bool centre = cell == 27 || cell == 28 || cell == 35 || cell == 36;
        if (!centre) QCOMPARE(picture, empty);
    }
    const QImage image = window.ref().grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    // The points hold the column in x and the row in y, hence the swapped order in CellRect.
    for (const QPoint& cell : {QPoint(0, 0), QPoint(7, 7), QPoint(2, 5)}) {
        const QRect rect = window.ref().Geometry().CellRect(cell.y(), cell.x());
        // The middle of the picture fills the cell: green at its centre and at its corners.
        for (const QPoint& p :
             {rect.center(), rect.topLeft() + QPoint(2, 2), rect.bottomRight() - QPoint(2, 2)}) {
            // A cell is about 33 pixels wide, 500 twips over 15, so the 40 green pixels reach its
            // corners. A picture scaled to fit the cell would be nearly white everywhere.
            const QColor colour = image.pixelColor(p * ratio);
            QVERIFY2(colour.green() > 120 && colour.red() < 60 && colour.blue() < 60,
                     qPrintable(QStringLiteral("cell %1,%2 at %3,%4: %5")
                                    .arg(cell.x())
                                    .arg(cell.y())
                                    .arg(p.x())
                                    .arg(p.y())
                                    .arg(colour.name())));
        }
    }
    // Aligned to its top-left corner, a cell shows that corner of the picture: white.
    grid.SetRow(0);
    grid.SetCol(0);
    // Applies to the current cell, which is why row and column are set first.
    grid.SetCellPictureAlignment(0);
    const QImage corner = window.ref().grab().toImage();
    const QColor colour =
        corner.pixelColor(window.ref().Geometry().CellRect(0, 0).center() * ratio);
    QVERIFY2(colour.lightness() > 200, qPrintable(colour.name()));
}

void WindowTest::missingPictureIsReportedAndTheWindowStaysHidden_data() {
    QTest::addColumn<QString>("missing");
    QTest::addColumn<qint64>("keptBytes");  // -1: the file is not there at all
    QTest::newRow("empty square") << "verde.bmp" << qint64{-1};
    QTest::newRow("black disc") << "nera.bmp" << qint64{-1};
    QTest::newRow("white disc") << "bianca.bmp" << qint64{-1};
    // A picture that cannot be read completely is as good as missing.
    QTest::newRow("empty square cut to half") << "verde.bmp" << qint64{3590 / 2};
    // The full file has 3590 bytes: 54 of headers and 34 rows of 34 × 3 = 102 bytes, each padded
    // to 104. One byte less cuts into the last row.
    QTest::newRow("black disc one byte short") << "nera.bmp" << qint64{3590 - 1};
    // 54 bytes keep the headers whole: the size can be read, but there are no pixels.
    QTest::newRow("white disc, headers only") << "bianca.bmp" << qint64{54};
    QTest::newRow("empty square, no bytes") << "verde.bmp" << qint64{0};
}

void WindowTest::missingPictureIsReportedAndTheWindowStaysHidden() {
    QFETCH(QString, missing);
    QFETCH(qint64, keptBytes);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("bitmaps")));
    for (const char* name : {"verde.bmp", "nera.bmp", "bianca.bmp"}) {
        // A negative size leaves the file out of the folder. The other two pictures are copied in
        // full, so the one named is the sole reason to fail.
        if (missing == QLatin1String(name) && keptBytes < 0) continue;
        const QString copy = folder.filePath(QStringLiteral("bitmaps/")) + name;
        QVERIFY(QFile::copy(QStringLiteral(VELMO_SOURCE_DIR "/bitmaps/") + name, copy));
        if (missing == QLatin1String(name)) {
            QFile file(copy);
            // resize() would lengthen a shorter file instead of cutting it, so the source must be
            // larger than what is kept.
            QVERIFY(file.size() > keptBytes);
            QVERIFY(file.resize(keptBytes));
        }
    }
    FolderPlatform platform(folder.path());
    MainWindow window(&platform);
    // Has to exist before Load, which blocks on the error box until someone closes it.
    BoxCloser closer;

    QVERIFY(!window.Load());

    QVERIFY(platform.ended);
    // Status 1 tells a failed start from the Exit command, which ends with 0.
    QCOMPARE(platform.endStatus, 1);
    QVERIFY(!window.isVisible());
    // One box for one bad picture; it must name the full path, so the user knows which file to
    // replace.
    QCOMPARE(closer.texts.size(), 1);
    QVERIFY2(closer.texts[0].contains(folder.filePath(QStringLiteral("bitmaps/")) + missing),
             qPrintable(closer.texts[0]));
    QCOMPARE(closer.titles[0], QStringLiteral("Velmo"));
    QCOMPARE(closer.buttons[0], 1);
    // The failure is reported and not offered as a choice, so Ok stands alone.
    QVERIFY(closer.okAlone[0]);
}

QTEST_MAIN(WindowTest)
#include "window_test.moc"

// A file dropped on the window opens its first game; anything else dropped is refused.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>
#include <thread>

#include "fake_platform.h"
#include "sheets.h"
#include "window/form.h"
#include "window/qt/main_window.h"

using velmo::qt::MainWindow;

namespace {

// Sends a drag of `mime` over a widget and, when it is taken, drops it; tells whether the drag
// was taken.
bool DragAndDrop(QWidget& target, QMimeData& mime) {
    const QPoint centre = target.rect().center();
    QDragEnterEvent enter(centre, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent drop(QPointF(centre), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &drop);
    return drop.isAccepted();
}

// Waits for the file dropped to be read and shown.
bool Opened(MainWindow& window) {
    return QTest::qWaitFor([&window] { return !window.Opening(); }, 10000);
}

QString BoxText(MainWindow& window, const char* name) {
    return window.findChild<QLineEdit*>(QString::fromLatin1(name))->text();
}

// A move list of the given rows, under its header, in a file of the folder; empty on failure.
QString WriteGames(const QTemporaryDir& folder, const char* rows) {
    const QString path = folder.filePath(QStringLiteral("games.tsv"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return {};
    file.write("moves\tresult\tevent\tblack\twhite\n");
    file.write(rows);
    return path;
}

}  // namespace

class OpenTest : public QObject {
    Q_OBJECT

private slots:
    void aDroppedFileOpensItsFirstGame();
    void aFileDroppedOnATextBoxOpensTooAndTextStillDropsThere();
    void aDropWithoutALocalFileIsRefused();
    void aDroppedFileThatGivesNoGameIsNamed();
    void aFifoIsReadAwayFromTheWindowWhichKeepsItsSheetUntilTheGameComes();
    void aReadThatIsCancelledChangesNothing();
};

void OpenTest::aDroppedFileOpensItsFirstGame() {
    QTemporaryDir folder;
    const QString path = WriteGames(folder, "F5D6C3\t\tParis Open\tAnn Lee\tBob Roy\n");
    QVERIFY(!path.isEmpty());

    velmo::test::FakePlatform platform;
    MainWindow window(&platform);
    QVERIFY(window.Load());
    window.show();
    QVERIFY(window.acceptDrops());
    QMimeData mime;
    // A web address first: the first local file is the one opened.
    mime.setUrls({QUrl(QStringLiteral("https://example.org/x.tsv")), QUrl::fromLocalFile(path)});
    QVERIFY(DragAndDrop(window, mime));
    QVERIFY(Opened(window));
    QCOMPARE(velmo::test::ReadSheet(window.form().Ref()), velmo::test::SheetFromMoves("F5D6C3"));
    QCOMPARE(BoxText(window, "txtBlack"), QStringLiteral("Ann Lee"));
    QCOMPARE(BoxText(window, "txtWhite"), QStringLiteral("Bob Roy"));
    QCOMPARE(BoxText(window, "txtTournament"), QStringLiteral("Paris Open"));
    QCOMPARE(BoxText(window, "Text1"), QStringLiteral("3: 5-2"));
    QCOMPARE(BoxText(window, "strSequenza"), QStringLiteral("F5D6C3"));
    QVERIFY(platform.messages.empty());
}

void OpenTest::aFileDroppedOnATextBoxOpensTooAndTextStillDropsThere() {
    QTemporaryDir folder;
    const QString path = WriteGames(folder, "F5D6\t\tClub\tAnn\tBob\n");
    QVERIFY(!path.isEmpty());

    velmo::test::FakePlatform platform;
    MainWindow window(&platform);
    QVERIFY(window.Load());
    window.show();
    auto* black = window.findChild<QLineEdit*>(QStringLiteral("txtBlack"));
    // A file manager sends the path as text beside the address.
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(path)});
    mime.setText(path);
    QVERIFY(DragAndDrop(*black, mime));
    QVERIFY(Opened(window));
    QCOMPARE(black->text(), QStringLiteral("Ann"));
    QCOMPARE(BoxText(window, "Text1"), QStringLiteral("2: 3-3"));

    // Plain text is no file: the box takes it as a box does.
    QMimeData text;
    text.setText(QStringLiteral("Carla"));
    QVERIFY(DragAndDrop(*black, text));
    QCOMPARE(BoxText(window, "Text1"), QStringLiteral("2: 3-3"));
    QVERIFY(platform.messages.empty());
}

void OpenTest::aDropWithoutALocalFileIsRefused() {
    velmo::test::FakePlatform platform;
    MainWindow window(&platform);
    QVERIFY(window.Load());
    QMimeData text;
    text.setText(QStringLiteral("F5D6C3"));
    QVERIFY(!DragAndDrop(window, text));
    QMimeData web;
    web.setUrls({QUrl(QStringLiteral("https://example.org/x.tsv"))});
    QVERIFY(!DragAndDrop(window, web));
    QCOMPARE(BoxText(window, "Text1"), QStringLiteral("0: 2-2"));
    QVERIFY(platform.messages.empty());
}

void OpenTest::aDroppedFileThatGivesNoGameIsNamed() {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("missing.tsv"));
    velmo::test::FakePlatform platform;
    MainWindow window(&platform);
    QVERIFY(window.Load());
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(path)});
    QVERIFY(DragAndDrop(window, mime));
    QVERIFY(Opened(window));
    QCOMPARE(platform.messages.size(), std::size_t{1});
    QVERIFY(QString::fromStdString(platform.messages[0]).contains(path));
    QCOMPARE(BoxText(window, "Text1"), QStringLiteral("0: 2-2"));
}

// Writes `text` into the FIFO at `path` once a reader has opened it, from a thread of its own.
std::thread FeedFifo(const std::string& path, std::string text) {
    return std::thread([path, text = std::move(text)] {
        const int fd = open(path.c_str(), O_WRONLY);
        if (fd < 0) return;
        static_cast<void>(write(fd, text.data(), text.size()));
        close(fd);
    });
}

void OpenTest::aFifoIsReadAwayFromTheWindowWhichKeepsItsSheetUntilTheGameComes() {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("games.fifo"));
    QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    velmo::test::FakePlatform platform;
    MainWindow window(&platform);
    QVERIFY(window.Load());
    window.show();
    window.findChild<QLineEdit*>(QStringLiteral("strSequenza"))->setText(QStringLiteral("F5D6"));
    window.form().OkSeq_Click();
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(path)});
    // Nobody writes the FIFO yet: the drop returns, the window goes on and its sheet stays.
    QVERIFY(DragAndDrop(window, mime));
    QVERIFY(window.Opening());
    QTest::qWait(400);
    QVERIFY(window.Opening());
    QCOMPARE(BoxText(window, "Text1"), QStringLiteral("2: 3-3"));
    window.form().OkSeq_Click();
    QCOMPARE(BoxText(window, "Text1"), QStringLiteral("2: 3-3"));
    // A read that takes this long can be cancelled from a box of its own.
    auto* cancel = window.findChild<QPushButton*>(QStringLiteral("openCancel"));
    QVERIFY(cancel != nullptr);
    QVERIFY(cancel->isVisible());

    std::thread feed =
        FeedFifo(QFile::encodeName(path).toStdString(),
                 "moves\tresult\tevent\tblack\twhite\nF5D6C3\t\tFifo Cup\tAnn\tBob\n");
    QVERIFY(Opened(window));
    feed.join();
    QCOMPARE(BoxText(window, "Text1"), QStringLiteral("3: 5-2"));
    QCOMPARE(BoxText(window, "txtTournament"), QStringLiteral("Fifo Cup"));
    QVERIFY(!cancel->isVisible());
    QVERIFY(platform.messages.empty());
}

void OpenTest::aReadThatIsCancelledChangesNothing() {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("games.fifo"));
    QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    velmo::test::FakePlatform platform;
    MainWindow window(&platform);
    QVERIFY(window.Load());
    window.show();
    QSignalSpy opened(&window, &MainWindow::opened);
    window.OpenFileInBackground(path);
    QTRY_VERIFY(window.findChild<QPushButton*>(QStringLiteral("openCancel"))->isVisible());
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("openCancel")), Qt::LeftButton);
    QVERIFY(!window.Opening());
    // The game that comes after the cancel is dropped.
    std::thread feed = FeedFifo(QFile::encodeName(path).toStdString(),
                                "moves\tresult\tevent\tblack\twhite\nF5D6C3\t\tLate\tAnn\tBob\n");
    feed.join();
    QTest::qWait(200);
    QCOMPARE(opened.count(), 0);
    QCOMPARE(BoxText(window, "Text1"), QStringLiteral("0: 2-2"));
    QVERIFY(platform.messages.empty());
}

QTEST_MAIN(OpenTest)
#include "open_test.moc"
